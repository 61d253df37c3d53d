/*
 * Decodes a numeric buttons value into three bit fields (buttons in the low three bits, icon in
 * 0x70, default button in 0x300), expands the text's escapes and picks the title. Values a field
 * does not name fall back to OK, no icon or the first button.
 */
#include "messagebox.h"

#include "escapes.h"

namespace qm::text {

namespace {

constexpr int kButtonsMask = 0x7;
constexpr int kIconMask = 0x70;
constexpr int kDefaultButtonMask = 0x300;
constexpr int kExclamationValue = 48;

MessageButtons buttonsOf(int value)
{
    const int buttons = value & kButtonsMask;
    // 6 and 7 name no button set; they show OK like 0.
    return buttons <= int(MessageButtons::RetryCancel) ? MessageButtons(buttons)
                                                       : MessageButtons::Ok;
}

MessageIcon iconOf(int value)
{
    // 292 splits as 292 & 7 = 4 (Yes and No), 292 & 0x70 = 32 (question) and 292 & 0x300 = 256
    // (second button).
    switch (value & kIconMask) {
    case int(MessageIcon::Critical):
        return MessageIcon::Critical;
    case int(MessageIcon::Question):
        return MessageIcon::Question;
    case int(MessageIcon::Exclamation):
        return MessageIcon::Exclamation;
    case int(MessageIcon::Information):
        return MessageIcon::Information;
    // Icon bits 80, 96 and 112 name no icon.
    default:
        return MessageIcon::None;
    }
}

MessageDefaultButton defaultButtonOf(int value)
{
    switch (value & kDefaultButtonMask) {
    case int(MessageDefaultButton::Second):
        return MessageDefaultButton::Second;
    case int(MessageDefaultButton::Third):
        return MessageDefaultButton::Third;
    default:
        // Default bits 768 fall back to the first button.
        return MessageDefaultButton::First;
    }
}

} // namespace

MessageBoxRequest messageBoxRequest(const QString &text, int buttonsValue, const QString &title,
                                    const QString &applicationTitle)
{
    // 0 becomes 48 before decoding, which gives OK with the exclamation icon.
    const int value = buttonsValue == 0 ? kExclamationValue : buttonsValue;
    MessageBoxRequest request;
    request.text = expandEscapes(text);
    request.buttons = buttonsOf(value);
    request.icon = iconOf(value);
    request.defaultButton = defaultButtonOf(value);
    // A title of only blanks takes the application title; any other title is kept untrimmed.
    request.title = title.trimmed().isEmpty() ? applicationTitle : title;
    return request;
}

} // namespace qm::text
