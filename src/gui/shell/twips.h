#pragma once

namespace qm::gui {

// Sizes in the layout tables are twips: 15 twips make one pixel at 96 dots per inch.
constexpr int twips(int value)
{
    return value / 15;
}

} // namespace qm::gui
