#ifndef TEXTEDITTESTSUPPORT_H
#define TEXTEDITTESTSUPPORT_H

// Text field templates written by the tests and benchmarks: a 300 x 40 field
// whose "Text" layer (DejaVuSans 20, at (10, 30)) has an "InputProperties"
// solid below it at the widest text's x.

#include <string>

#include "../import/ViewTemplateTestSupport.h"

namespace texteditest {

struct FieldSpec {
  bool text = true;                  // a "Text" layer
  bool properties = true;            // an "InputProperties" layer below it
  bool solid = true;                 // InputProperties is a solid (has a material)
  float propertiesX = 200;           // its x: the widest text
  aefilter::AEJustificationType justification = aefilter::AE_TEXT_LEFT;
  bool pointText = true;
  std::string authored = "Type here";
  std::string inputType;             // "input-type" when not empty
  std::string inputTypeUnderscore;   // "input_type" when not empty
  std::string defaultText;           // "default-text" when not empty
};

inline aefilter::AELayout Field(const FieldSpec& spec, const char* className = "CVUTextEditView") {
  aefilter::AELayout layout = viewtest::Composition("Field", 300, 40);
  layout.mutable_activecomp()->set_classname(className);
  viewtest::AddSolid(&layout, 100, 0.2, 0.4, 0.6, 10, 30);
  if (spec.text) {
    aefilter::AETextInfo* info = viewtest::AddPlacedLayer(&layout, "Text", 2, 0, 10, 30)->mutable_textinfo();
    info->set_fontname("DejaVuSans");
    info->set_fontsize(20);
    info->mutable_fontcolor()->set_red(0.5);
    info->mutable_fontcolor()->set_green(0);
    info->mutable_fontcolor()->set_blue(0);
    info->mutable_fontcolor()->set_alpha(1);
    info->set_ispointtext(spec.pointText);
    info->set_boundswidth(0);  // a bounds width would wrap the line
    info->set_boundsheight(30);
    info->set_justification(spec.justification);
    info->set_islabel(true);
    info->set_text(spec.authored);
  }
  if (spec.properties) {
    viewtest::AddPlacedLayer(&layout, "InputProperties", 3, spec.solid ? 100 : 0, spec.propertiesX, 0,
                             spec.text ? 2 : -1);
  }
  if (!spec.inputType.empty()) viewtest::AddProperty(&layout, "input-type", spec.inputType);
  if (!spec.inputTypeUnderscore.empty()) viewtest::AddProperty(&layout, "input_type", spec.inputTypeUnderscore);
  if (!spec.defaultText.empty()) viewtest::AddProperty(&layout, "default-text", spec.defaultText);
  return layout;
}

}  // namespace texteditest

#endif
