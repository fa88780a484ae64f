/*
 * Checks how the layout picks a node's size from three inputs: the offer of the parent, the
 * configured constraints and the size the node already has. A table covers the rule for a single
 * dimension, and a second test applies it to width, height and depth of a real node. Neither test
 * needs a scene manager or framework.
 */
#include <gtest/gtest.h>

#include "layout/VuLayout.h"
#include "layout/VuLayoutConfig.h"

namespace
{
typedef CVUSceneNode::MeasureSpec Spec;

// The order is minimum, value, maximum, and the tables pass -1 for a bound or value that is not
// set.
CVULayoutConfig::SizeConstraint Constraint(float minimum, float value, float maximum, bool fill)
{
    CVULayoutConfig::SizeConstraint constraint;
    constraint.minimum = minimum;
    constraint.value = value;
    constraint.maximum = maximum;
    constraint.fill = fill;
    return constraint;
}

// The current size is 50 in every row. A fixed value wins over an up-to offer, but not over an
// exact one. In the last row a minimum of 0 makes it a bounded dimension, so the offer of 80 is
// taken and the value 30 ignored.
TEST(LayoutDimension, SpecAndConstraintDecideOneDimension)
{
    const Spec undefined;
    const Spec upTo = Spec::CreateUpToSpec(80.0f);
    const Spec exactly = Spec::CreateExactlySpec(80.0f);
    const struct
    {
        const char* what;
        Spec spec;
        CVULayoutConfig::SizeConstraint constraint;
        float expected;
    } rows[] = {
        {"no rule keeps the size", upTo, Constraint(-1, -1, -1, false), 50.0f},
        {"a value replaces the size", upTo, Constraint(-1, 30, -1, false), 30.0f},
        {"an exact offer wins over the value", exactly, Constraint(-1, 30, -1, false), 80.0f},
        {"fill takes an up-to offer", upTo, Constraint(-1, -1, -1, true), 80.0f},
        {"fill without an offer gives 0", undefined, Constraint(-1, -1, -1, true), 0.0f},
        {"a maximum clamps the offer", upTo, Constraint(-1, -1, 60, false), 60.0f},
        {"a minimum raises the offer", upTo, Constraint(90, -1, -1, false), 90.0f},
        {"bounds without an offer clamp the size", undefined, Constraint(-1, -1, 40, false), 40.0f},
        {"a minimum of 0 counts as set", upTo, Constraint(0, 30, -1, false), 80.0f},
    };
    for (const auto& row : rows)
    {
        EXPECT_FLOAT_EQ(row.expected, CVULayout::CalculateDimension(row.spec, row.constraint, 50.0f)) << row.what;
    }
}

TEST(LayoutDimension, DefaultSizeUsesTheConfiguredConstraints)
{
    CVUSceneNode node;
    node.SetSize(glm::vec3(50.0f, 20.0f, 1.0f), false);
    const Spec exactly = Spec::CreateExactlySpec(70.0f);
    const Spec upTo = Spec::CreateUpToSpec(70.0f);

    // Without a config only the exact offer changes anything: width goes from 50 to 70, while the
    // up-to offer leaves height at 20 and the undefined one leaves depth at 1.
    EXPECT_EQ(glm::vec3(70.0f, 20.0f, 1.0f), CVULayout::GetDefaultSize(&node, exactly, upTo, Spec()));

    CVULayoutConfig* config = new CVULayoutConfig();
    CVULayoutConfig::SizeConstraints constraints;
    constraints.height.fill = true;
    constraints.width.value = 10.0f;
    config->SetSizeConstraints(constraints);
    node.SetLayoutConfig(config);

    // The width takes its value of 10 instead of 50, and the height fills the offer of 70. Without
    // a node the result is a zero size.
    EXPECT_EQ(glm::vec3(10.0f, 70.0f, 1.0f), CVULayout::GetDefaultSize(&node, upTo, upTo, Spec()));
    EXPECT_EQ(glm::vec3(0.0f), CVULayout::GetDefaultSize(nullptr, upTo, upTo, Spec()));
}
}  // namespace
