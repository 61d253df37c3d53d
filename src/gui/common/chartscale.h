#pragma once

class QValueAxis;

namespace qm::gui {

// A value axis that runs from 0 to a round top just above the data, in round steps.
struct AxisScale
{
    double maximum = 1;
    double step = 1;
    friend bool operator==(const AxisScale &, const AxisScale &) = default;
};

// The scale for values up to `largest`: steps of 1, 2, 2.5 or 5 times a power of ten, at most
// `maxSteps` of them, the top the first step at or above `largest`. With wholeSteps (counts)
// the steps are whole numbers. Nothing to show (largest 0 or less) gives 0 to 1.
AxisScale roundScale(double largest, int maxSteps, bool wholeSteps);

// Puts the scale on the axis: its range and a tick at every step from 0.
void applyScale(QValueAxis &axis, const AxisScale &scale);

} // namespace qm::gui
