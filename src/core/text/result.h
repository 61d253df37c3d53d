#pragma once

#include <QString>

#include <type_traits>
#include <utility>
#include <variant>

namespace qm::text {

// Why an operation failed: a value the program decides on, and a sentence for the person.
// Code compares the kind; only windows and the command line show the text.
template <typename Kind> struct Failure
{
    Kind kind;
    QString text;
};

// What an operation that needs no value gives back on success.
struct Done
{
};

// The one way an operation that can fail (saving, opening a store, parsing) reports: its value,
// or a Failure. A Result<Done, Kind> is default-constructed as a success.
template <typename T, typename Kind> class [[nodiscard]] Result
{
public:
    Result() requires std::is_same_v<T, Done> : m_state(Done{}) {}
    Result(T value) : m_state(std::move(value)) {}
    Result(Failure<Kind> failure) : m_state(std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only on success.
    const T &value() const { return std::get<0>(m_state); }
    T &value() { return std::get<0>(m_state); }
    const T *operator->() const { return &value(); }
    const T &operator*() const { return value(); }

    // The failure; only when not ok().
    const Failure<Kind> &failure() const { return std::get<1>(m_state); }
    Kind kind() const { return failure().kind; }
    // The failure's sentence, empty on success.
    QString errorText() const { return ok() ? QString() : failure().text; }

private:
    std::variant<T, Failure<Kind>> m_state;
};

// Shorthand for the failing side: `return fail(StoreError::Locked, why);`.
template <typename Kind> Failure<Kind> fail(Kind kind, QString text)
{
    return {kind, std::move(text)};
}

} // namespace qm::text
