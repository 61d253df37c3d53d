/*
 * Picks a round value-axis scale for the largest value shown and puts it on a chart axis.
 */
#include "gui/common/chartscale.h"

#include <QValueAxis>

#include <cmath>

namespace qm::gui {

AxisScale roundScale(double largest, int maxSteps, bool wholeSteps)
{
    if (!(largest > 0) || maxSteps < 1)
        return {};
    // The power of ten at or below largest / maxSteps. For largest 37 and maxSteps 5, 7.4 gives 1;
    // 5×5 = 25 is too small, 10×5 = 50 is enough, so the step is 10 and the top is 40.
    const double magnitude = std::pow(10.0, std::floor(std::log10(largest / maxSteps)));
    double step = magnitude * 10;
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        double candidate = factor * magnitude;
        // Whole steps skip fractional factors such as 2.5, and anything below 1 is raised to 1.
        if (wholeSteps && candidate != std::floor(candidate))
            continue;
        if (wholeSteps && candidate < 1)
            candidate = 1;
        if (candidate * maxSteps >= largest) {
            step = candidate;
            break;
        }
    }
    // The top is a whole number of steps; the small allowance keeps 3 x 0.1 from becoming 0.4.
    const double steps = std::ceil(largest / step - 1e-9);
    // The top is at least one step.
    return {std::max(1.0, steps) * step, step};
}

void applyScale(QValueAxis &axis, const AxisScale &scale)
{
    axis.setRange(0, scale.maximum);
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setTickAnchor(0);
    axis.setTickInterval(scale.step);
}

} // namespace qm::gui
