/*
 * Defines the static data behind the fixture classes, with one macro use for each registered class
 * so that its descriptor enters the registry during static initialisation.
 */
#include "RttiFixture.h"

int VuTestNode::s_constructed = 0;

VU_DEFINE_RTTI(Root);
VU_DEFINE_RTTI(Alpha);
VU_DEFINE_RTTI(AlphaOne);
VU_DEFINE_RTTI(Beta);
VU_DEFINE_RTTI(VuTestNode);
VU_DEFINE_RTTI(VuTestTextNode);
VU_DEFINE_RTTI(VuTestView);
VU_DEFINE_RTTI(CVUTestListView);
VU_DEFINE_RTTI(CVUTestImageView);
VU_DEFINE_RTTI(VuTestButton);
VU_DEFINE_RTTI(VuTestPushButton);
VU_DEFINE_RTTI(VuTestMixin);
VU_DEFINE_RTTI(VuTestMixed);
VU_DEFINE_RTTI(VuTestExtra);
VU_DEFINE_RTTI(VuTestTriple);
VU_DEFINE_RTTI(VuTestOffsetView);
VU_DEFINE_RTTI(VuTestZeroFilled);
