// Text fields built from templates written by the test: the checks of Init,
// the layout's properties and the placeholder.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "SceneViewTestSupport.h"
#include "TextEditTestSupport.h"
#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuKeyEvent.h"
#include "platform/VuSoftKeyboard.h"
#include "platform/VuSoftKeyboardPriv.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuTextSceneNode.h"
#include "asset/VuAssetManager.h"
#include "graphics/VuTextEngine.h"
#include "graphics/VuTextLayout.h"
#include "graphics/VuTextLayoutLine.h"
#include "graphics/VuTextLayoutLineRun.h"
#include "graphics/VuTextRendererFT.h"
#include "support/VuTestFonts.h"
#include "support/VuTestKeyboardReceiver.h"
#include "support/VuTestLogCapture.h"
#include "view/VuPasswordTextEditView.h"
#include "view/VuPushButtonView.h"
#include "view/VuTextEditView.h"

namespace {

using texteditest::Field;
using texteditest::FieldSpec;

class TextEditInit : public viewtest::SceneViewFixture {
 protected:
  // Called with null at both ends of a test, so that nothing one test made current is carried into
  // the next.
  TextEditInit() { MakeCurrent(nullptr); }
  ~TextEditInit() override { MakeCurrent(nullptr); }

  // The class name goes into the layout and T is the type the test gets back, so a field of
  // another class has to pass both.
  template <class T = CVUTextEditView>
  std::unique_ptr<T> Make(const FieldSpec& spec, const char* className = "CVUTextEditView") {
    return Build<T>(Template("Field", Field(spec, className)));
  }
};

TEST_F(TextEditInit, LayoutDefectsFailInitWithTheirMessage) {
  struct Case {
    const char* name;
    FieldSpec spec;
    const char* message;
  };
  // Each spec below differs from the default in one setting, so the message found can be put down
  // to that one defect.
  FieldSpec noText;
  noText.text = false;
  FieldSpec noProperties;
  noProperties.properties = false;
  FieldSpec centred;
  centred.justification = aefilter::AE_TEXT_CENTER;
  FieldSpec box;
  box.pointText = false;
  FieldSpec atZero;
  atZero.propertiesX = 0;
  FieldSpec noMaterial;
  noMaterial.solid = false;
  const Case cases[] = {
      {"no text", noText, "Missing node with name : Text"},
      {"no input properties", noProperties, "Missing node with name : InputProperties"},
      {"centred", centred, "Text node must be point type and left justified"},
      {"box text", box, "Text node must be point type and left justified"},
      {"at x 0", atZero, "Invalid caret position : must be placed at the max text size"},
      {"no material", noMaterial, "InputProperties node has null material! Check the layout of (Field)"},
  };
  // Init has to return false and log the exact message as an error under its own tag. Other lines
  // may be logged too, but none may report a failed assertion.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CVUTextEditView> edit = Make(c.spec);
    edit->SetName("Field");
    CVUTestLogCapture log;
    EXPECT_FALSE(edit->Init());
    bool found = false;
    for (const CVUTestLogCapture::Line& line : log.Lines()) {
      if (line.text == c.message) {
        found = true;
        EXPECT_EQ("CVUTextEditView::Init", line.tag);
        EXPECT_EQ(VU_LOG_SEVERITY_ERROR, line.severity);
      }
      EXPECT_EQ(std::string::npos, line.text.find("Assertion failed"));
    }
    // When the message is absent, the last logged line is printed to show what Init said instead.
    EXPECT_TRUE(found) << (log.Lines().empty() ? std::string("no log line") : log.Lines().back().text);
    // A field whose Init failed still takes values, keys and refreshes safely.
    edit->SetValue("abc");
    // The key goes straight to HandleEvent, without a dispatcher to set its phase, so the phase is
    // set by hand. Backspace then takes the "c" off "abc".
    CVUKeyEvent key(VU_KEY_DOWN);
    key.SetKeyCode(VU_KEY_BACKSPACE);
    key.SetPhase(VU_EVENT_PHASE_AT_TARGET);
    edit->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &key);
    EXPECT_STREQ("ab", edit->GetValue().GetData());
    edit->Clear();
    edit->OnTextEntered("x", 1);
    edit->SetCaretColor(CVUColor(1.0f, 0.0f, 0.0f, 1.0f));
    edit->WorldSurfaceScaleUpdated();
  }
}

TEST_F(TextEditInit, ValidFieldStartsInactiveWithItsPlaceholder) {
  FieldSpec spec;
  std::unique_ptr<CVUTextEditView> edit = Make(spec);
  ASSERT_TRUE(edit->Init());
  ASSERT_NE(nullptr, edit->GetTextNode());
  ASSERT_NE(nullptr, edit->GetCaretNode());
  // The caret node exists from Init on but stays hidden while the field is inactive.
  EXPECT_FALSE(edit->GetCaretNode()->IsVisible());
  EXPECT_FALSE(edit->IsActive());
  EXPECT_FLOAT_EQ(200.0f, edit->GetCaretMaxPos());
  // The authored text is the placeholder, in its authored colour.
  EXPECT_STREQ("Type here", edit->GetDefaultText().GetData());
  EXPECT_STREQ("Type here", edit->GetTextNode()->GetText().GetData());
  EXPECT_FLOAT_EQ(0.5f, edit->GetTextNode()->GetFontColor(0).GetRed());
  // The value shows in the text colour of InputProperties.
  edit->SetValue("ab");
  EXPECT_STREQ("ab", edit->GetTextNode()->GetText().GetData());
  EXPECT_NEAR(0.2f, edit->GetTextNode()->GetFontColor(0).GetRed(), 1e-3);
  // Emptying the field must bring back both parts of the placeholder, its text and its authored
  // colour; a value left in between had changed both.
  edit->Clear();
  EXPECT_STREQ("Type here", edit->GetTextNode()->GetText().GetData());
  EXPECT_FLOAT_EQ(0.5f, edit->GetTextNode()->GetFontColor(0).GetRed());
}

TEST_F(TextEditInit, InputTypeAndDefaultTextComeFromTheProperties) {
  // The input type can be given under two property spellings, with a dash or an underscore. The
  // third row sets both to different types and expects the dash to win; the last row shows that an
  // unknown spelling falls back to plain text and is logged.
  struct Case {
    const char* name;
    std::string dash, underscore;
    int type;
    bool error;
  } cases[] = {
      {"email", "email", "", CVUKeyboardInputMethod::INPUT_TYPE_EMAIL, false},
      {"underscore when no dash", "", "phone", CVUKeyboardInputMethod::INPUT_TYPE_PHONE, false},
      {"dash first", "uri", "number", CVUKeyboardInputMethod::INPUT_TYPE_URI, false},
      {"case-sensitive", "Email", "", CVUKeyboardInputMethod::INPUT_TYPE_TEXT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldSpec spec;
    spec.inputType = c.dash;
    spec.inputTypeUnderscore = c.underscore;
    spec.defaultText = "Your e-mail";
    std::unique_ptr<CVUTextEditView> edit = Make(spec);
    CVUTestLogCapture log;
    ASSERT_TRUE(edit->Init());
    EXPECT_EQ(c.type, edit->GetInputType());
    // The text searched for names "Email", so it must appear once in the last row and not at all
    // in the others.
    EXPECT_EQ(c.error ? 1 : 0,
              log.Count("Composition Input type [Email] is not recognized while intializing [" +
                        std::string(edit->GetViewTemplate()->GetName().GetData()) + "] "));
    EXPECT_STREQ("Your e-mail", edit->GetDefaultText().GetData());
  }
}

TEST_F(TextEditInit, PasswordFieldKeepsALayoutsInputTypeAndShowsItsPlaceholderInClear) {
  FieldSpec spec;
  // A type given by the layout wins over the password type that the class otherwise reports to the
  // keyboard.
  spec.inputType = "text";
  std::unique_ptr<CVUPasswordTextEditView> edit = Make<CVUPasswordTextEditView>(spec, "CVUPasswordTextEditView");
  ASSERT_TRUE(edit->Init());
  EXPECT_EQ(CVUKeyboardInputMethod::INPUT_TYPE_TEXT, edit->GetInputType());
  EXPECT_STREQ("Type here", edit->GetTextNode()->GetText().GetData());
  edit->SetValue("pw");
  // The same three-byte sequence twice, one mask character for each character of "pw"; the
  // placeholder above is shown unmasked.
  EXPECT_STREQ("\xE2\x80\xA2\xE2\x80\xA2", edit->GetTextNode()->GetText().GetData());
}

}  // namespace

namespace {

// Fields with DejaVu Sans laid out by the text engine: caret placement and
// scrolling keep their invariants whatever the glyph widths.
class TextEditCaret : public TextEditInit {
 protected:
  // The font is added before the field is made, so that its text can be laid out with real glyph
  // widths. EXPECT_TRUE is used because the ASSERT macros return from the function and cannot be
  // used in a constructor.
  TextEditCaret() {
    CVUFramework::GetInstance()->GetTextEngine()->AddFont(FontPath("DejaVuSans.ttf").c_str(), "DejaVuSans");
    edit = Make(FieldSpec());
    EXPECT_TRUE(edit->Init());
    edit->Update(false);
  }
  // Measured from the text node, not from the field, so that it can be compared directly with
  // GetCaretMaxPos. It includes the scroll: text 230 wide with an offset of -30 puts the caret at
  // 200.
  float CaretX() const {
    const CVUTextEditView* v = edit ? edit.get() : shown;
    return v->GetCaretNode()->GetPosition().x - v->GetTextNode()->GetPosition().x;
  }
  // Zero while the text is unscrolled and negative once it has moved left.
  float Offset() const { return (edit ? edit.get() : shown)->GetTextNode()->GetTextOffsetX(); }
  // Works on edit, so it must not be called after a derived fixture has released the field to a
  // scene.
  void Enter(const char* text) {
    edit->OnTextEntered(text, 1);
    edit->Update(false);
  }
  std::unique_ptr<CVUTextEditView> edit;
  CVUTextEditView* shown = nullptr;  // the field once a scene owns it
};

TEST_F(TextEditCaret, ShortTextLeavesTheOffsetAtZeroWithTheCaretAfterIt) {
  Enter("ab");
  EXPECT_EQ(0.0f, Offset());
  EXPECT_GT(CaretX(), 0.0f);
  EXPECT_LT(CaretX(), edit->GetCaretMaxPos());
  const float afterAb = CaretX();
  Enter("c");
  EXPECT_GT(CaretX(), afterAb);
}

TEST_F(TextEditCaret, LongTextScrollsLeftAndHomeScrollsBack) {
  std::string typed;
  float lastOffset = 0.0f;
  // The checks run after every letter, because the caret has to stay inside the field at each step
  // and not just at the end. The offset may stay or go further left, but must never jump back
  // while text is being added.
  for (int i = 0; i < 40; ++i) {
    Enter("w");
    EXPECT_GE(CaretX(), 0.0f);
    EXPECT_LE(CaretX(), edit->GetCaretMaxPos() + 1e-3f);
    EXPECT_LE(Offset(), lastOffset);
    lastOffset = Offset();
  }
  EXPECT_LT(Offset(), 0.0f) << CaretX() << " width " << edit->GetTextWidth(39) << " w5 " << edit->GetTextWidth(5);
  // Once the text overflows, the caret is pinned to the right limit and the text moves under it.
  EXPECT_NEAR(edit->GetCaretMaxPos(), CaretX(), 1e-3f);

  CVUKeyEvent home(VU_KEY_DOWN);
  home.SetKeyCode(VU_KEY_HOME);
  home.SetPhase(VU_EVENT_PHASE_AT_TARGET);
  // Home takes effect within the call: offset and caret are read without an Update in between.
  EXPECT_TRUE(edit->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &home));
  EXPECT_EQ(0.0f, Offset());
  EXPECT_EQ(0.0f, CaretX());

  // Deleting from the end back to a short text returns the offset to 0.
  CVUKeyEvent end(VU_KEY_DOWN);
  end.SetKeyCode(VU_KEY_END);
  end.SetPhase(VU_EVENT_PHASE_AT_TARGET);
  edit->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &end);
  // Removes 38 of the 40 letters one at a time from the end; the two left fit the field, so the
  // scroll must be fully undone.
  for (int i = 0; i < 38; ++i) {
    EXPECT_TRUE(edit->OnTextDeleted(1, 0));
    EXPECT_GE(CaretX(), 0.0f);
    EXPECT_LE(CaretX(), edit->GetCaretMaxPos() + 1e-3f);
  }
  EXPECT_EQ(0.0f, Offset());
  EXPECT_GT(CaretX(), 0.0f);
  EXPECT_LT(CaretX(), edit->GetCaretMaxPos());
}

TEST_F(TextEditCaret, LargeDeletionFromAScrolledFieldKeepsTheOffsetWithinTheText) {
  // 40 wide characters scroll the field; one deletion then leaves a text that
  // fits (2 left) or still overflows (15 left): the text's end never stands
  // left of the limit and the caret stays at the text's end.
  for (int left : {2, 15}) {
    SCOPED_TRACE(left);
    edit->SetValue("");
    edit->Update(false);
    for (int i = 0; i < 40; ++i) Enter("w");
    ASSERT_LT(Offset(), 0.0f);
    // The first argument counts the characters before the caret: 38 or 25 go in a single call,
    // which leaves the caret index equal to the number left.
    EXPECT_TRUE(edit->OnTextDeleted(40 - left, 0));
    edit->Update(false);
    ASSERT_EQ(left, edit->GetCaretIndex());
    // The text reaches as far as the caret after its last character.
    const float width = edit->GetCaretX(left, left);
    EXPECT_GT(width, edit->GetTextWidth(static_cast<unsigned int>(left - 1)));
    EXPECT_LE(Offset(), 0.0f);
    // The lowest offset allowed puts the text's end exactly on the limit. With a limit of 200, a
    // width of 230 allows down to -30, while a width of 40 gives min(0, 160) = 0, which together
    // with the check above forces the offset to 0.
    EXPECT_GE(Offset(), std::min(0.0f, edit->GetCaretMaxPos() - width) - 1e-3f);
    EXPECT_NEAR(width + Offset(), CaretX(), 1e-3f);
  }
}

// The laid-out glyph of character `index` of the field's first line: its ink
// box and the pen position where its advance ends, in the node's units.
struct LaidOutGlyph {
  float inkLeft = 0, inkRight = 0, advanceEnd = 0;
  // Stays false when the line or the glyph does not exist, when its metrics cannot be read, or
  // when it has no ink, as for a space. Callers must check it before using the numbers.
  bool found = false;
};
// Walks the runs of the first line to the glyph at the index and converts its box into the node's
// units. It counts one glyph for each character, so it suits text where no characters are joined
// into one glyph.
LaidOutGlyph GlyphOf(CVUTextEditView* edit, int index) {
  LaidOutGlyph out;
  CVUTextSceneNode* text = edit->GetTextNode();
  // Glyph positions are in scaled surface units; dividing by this brings them to the units of the
  // caret's position.
  const float scale = edit->GetWorldSurfaceScale().x;
  const CVUSharedPtr<const CVUTextLayout>& layout = text->GetTextLayout(text->CreateTextRenderInfo());
  const CVUTextLayoutLine* line = layout ? layout->GetTextLine(0) : nullptr;
  const CVUTextRendererFT* renderer = CVUFramework::GetInstance()->GetTextEngine()->GetTextRenderer();
  int first = 0;
  for (VU_UINT32 r = 0; line != nullptr && r < line->GetTextRunCount(); ++r) {
    const CVUTextLayoutLineRun* run = line->GetTextRun(r);
    // The index runs across the whole line, while a run counts its glyphs from 0. With runs of 3
    // and 4 glyphs, index 5 skips the first run and becomes glyph 2 of the second.
    if (index >= first + static_cast<int>(run->GetGlyphCount())) {
      first += static_cast<int>(run->GetGlyphCount());
      continue;
    }
    const VU_GLYPH_INFO& glyph = run->GetGlyphInfo(static_cast<VU_UINT32>(index - first));
    VU_GLYPH_FONT_INFO metrics = {};
    if (!renderer->GetGlyphFontInfo(run->GetFontID(), run->GetFontSize(), glyph.glyphIndex, metrics)) break;
    // CaretX keeps the offset in while these results have it subtracted, so the two can be
    // compared directly only while the offset is 0, as with short texts.
    const float offset = text->GetTextOffsetX();
    out.inkLeft = glyph.x / scale - offset;
    out.inkRight = (glyph.x + static_cast<float>(glyph.width)) / scale - offset;
    // The ink starts at the left bearing from the pen, so the bearing is taken off before the
    // advance is added. With x 12, bearing 2, advance 20, scale 2 and offset 0 the advance ends at
    // (12 - 2 + 20) / 2 = 15.
    out.advanceEnd = (glyph.x - static_cast<float>(metrics.left) + glyph.xAdvance) / scale - offset;
    out.found = glyph.width > 0;
    break;
  }
  return out;
}

// The caret after the last letter stands whole in the gap after the glyph's
// advance: its 3-unit quad starts at the advance's end, or one and a half
// pixels right of the ink's right edge where the ink reaches that far, so it
// never covers nor touches the glyph, whatever fraction of a pixel the ink
// ends on. Between two letters it stands on the pen position that
// separates them.
TEST_F(TextEditCaret, TheCaretAfterTheLastLetterStandsClearOfItsInk) {
  for (const char* letter : {"m", "W", "l", "f"}) {
    SCOPED_TRACE(letter);
    edit->SetValue("");
    edit->Update(false);
    Enter(letter);
    ASSERT_EQ(1, edit->GetCaretIndex());
    const LaidOutGlyph glyph = GlyphOf(edit.get(), 0);
    ASSERT_TRUE(glyph.found);
    ASSERT_GT(glyph.advanceEnd, glyph.inkLeft);
    // The caret's position is the middle of its 3-unit quad, so the left edge is 1.5 units before
    // it.
    const float caretLeft = CaretX() - 1.5f;
    // The size of one pixel in node units: at a scale of 2 it is 0.5.
    const float pixel = 1.0f / edit->GetWorldSurfaceScale().x;
    EXPECT_GE(caretLeft, glyph.inkRight + 1.5f * pixel - 1e-3f) << "the caret touches the glyph's ink";
    EXPECT_GE(caretLeft, glyph.advanceEnd - 1e-3f) << "the caret stands inside the glyph's advance";
    // The larger of the two limits decides. At scale 1 with the advance ending at 10, ink up to
    // 9.8 puts the edge at 11.3, while ink up to 8 gives 9.5 and the advance wins with 10.
    EXPECT_NEAR(std::max(glyph.inkRight + 1.5f * pixel, glyph.advanceEnd), caretLeft, 1e-3f);
    // The laid-out box the text engine reports for the letter ends left of it too.
    const glm::vec3& scale = edit->GetWorldSurfaceScale();
    EXPECT_LE(edit->GetTextNode()->GetRectForTextRange(0, 0, scale.x, scale.y).right - Offset(), caretLeft + 1e-3f);
  }
  // "mW" with the caret moved back over "W": on the pen position after "m".
  edit->SetValue("");
  edit->Update(false);
  Enter("mW");
  CVUKeyEvent left(VU_KEY_DOWN);
  left.SetKeyCode(VU_KEY_LEFT_ARROW);
  left.SetPhase(VU_EVENT_PHASE_AT_TARGET);
  ASSERT_TRUE(edit->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &left));
  edit->Update(false);
  ASSERT_EQ(1, edit->GetCaretIndex());
  const LaidOutGlyph m = GlyphOf(edit.get(), 0);
  ASSERT_TRUE(m.found);
  // Here the middle of the caret is compared, not its left edge: between two letters the quad
  // straddles the pen position.
  EXPECT_NEAR(m.advanceEnd, CaretX(), 1e-3f);
  EXPECT_GE(m.advanceEnd, m.inkRight - 1e-3f);
}

TEST_F(TextEditCaret, CaretColourRebuildsOneRegisteredTexture) {
  CVUAssetManager* assets = CVUFramework::GetInstance()->GetAssetManager();
  // Counted when the field is already initialised. The two colour changes must leave the number as
  // it is, so neither may register a further texture beside the existing one.
  const size_t before = assets->GetAssets().size();
  edit->SetCaretColor(CVUColor(1.0f, 0.0f, 0.0f, 1.0f));
  edit->SetCaretColor(CVUColor(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(before, assets->GetAssets().size());
  ASSERT_TRUE(edit->GetCaretNode()->GetMaterial(0));
}

}  // namespace

namespace {

// Fields in a scene of the scene manager, focused through it; focus events
// and queued clicks arrive through the default dispatcher, pumped once per frame.
class TextEditFocus : public TextEditCaret {
 protected:
  // The dispatcher becomes the default and gets the manager as a handler before the scene exists,
  // so that events queued while the scene is being set up have somewhere to go.
  TextEditFocus() : dispatcher(new CVUEventDispatcher()) {
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    dispatcher->RegisterEventHandler(&manager);
    scene = new CVUSceneView();
    scene->SetName("Scene");
    scene->SetSceneManager(&manager);
    scene->SetIsFocusRoot(true);
    scene->SetSize(glm::vec3(800.0f, 600.0f, 0.0f), false);
    scene->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport())));
    CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
    camera->SetName("Camera");
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 1000.0f, 800.0f, 600.0f);
    scene->AddChild(camera);
    // The scene and the target rectangle are both 800 by 600, so stretching does not distort it.
    manager.UpdateScene(scene, VU_RECT_REL(0, 0, 800, 600), CVUSceneManager::VU_SCALE_STRETCH,
                        CVUSceneManager::VU_V_ALIGN_CENTER, CVUSceneManager::VU_H_ALIGN_CENTER);
    manager.AddScene("Scene", scene, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
    // The field passes from the unique_ptr to the scene. From here on edit is null, the caret
    // helpers read through shown, and tests type with field->OnTextEntered instead of Enter.
    field = edit.release();
    shown = field;
    field->SetName("Name");
    scene->AddChild(field);
    password = Make<CVUPasswordTextEditView>(FieldSpec(), "CVUPasswordTextEditView").release();
    password->SetName("Secret");
    password->SetPosition(0.0f, 100.0f, 0.0f);
    EXPECT_TRUE(password->Init());
    scene->AddChild(password);
    manager.Update(true);
    // Leaves the keyboard hidden, so that a test that sees it showing knows its own focus request
    // did that.
    hide_keyboard();
  }
  // The order matters. Focus is cleared and the queue pumped while the views still exist, so that
  // the focus events reach live objects. The scene leaves the manager before it is deleted, and
  // the dispatcher is drained once more before it stops being the default.
  ~TextEditFocus() override {
    manager.ClearFocus();
    Pump();
    manager.RemoveScene(scene);
    delete scene;
    dispatcher->UnregisterEventHandler(&manager);
    dispatcher->ProcessAllEvents();
    CVUEventDispatcher::RemoveDefaultDispatcher();
    hide_keyboard();
  }
  void Pump() { dispatcher->ProcessAllEvents(); }
  // Steps the frame clock by ms in frames of 10 ms, pumping each frame.
  void Run(VU_UINT64 ms) {
    // A time that is not a multiple of 10 is rounded up to a whole frame: 530 gives 53 frames, and
    // 525 would too.
    for (VU_UINT64 t = 0; t < ms; t += 10) {
      Frame(10);
      Pump();
    }
  }
  // The request only queues the focus events; the pump delivers them, so the field is active when
  // this returns.
  void Focus(CVUSceneView* view) {
    EXPECT_TRUE(manager.RequestFocus(view));
    Pump();
  }
  // Hands the key to the field itself, whether or not it has the focus.
  void Key(VU_KEY_CODE code) {
    CVUKeyEvent key(VU_KEY_DOWN);
    key.SetKeyCode(code);
    key.SetPhase(VU_EVENT_PHASE_AT_TARGET);
    field->HandleEvent(dispatcher, &key);
  }
  CVUKeyboardInputMethod::Receiver* Current() const { return TheKeyboardInputMethod()->GetCurrentReceiver(); }
  bool CaretShown() const { return field->GetCaretNode()->IsVisible(); }

  CVUSharedPtr<CVUEventDispatcher> dispatcher;
  CVUSceneView* scene = nullptr;
  CVUTextEditView* field = nullptr;
  CVUPasswordTextEditView* password = nullptr;
};

TEST_F(TextEditFocus, FocusShowsTheKeyboardForTheFieldAndActivatesIt) {
  Focus(field);
  EXPECT_TRUE(field->IsActive());
  EXPECT_TRUE(is_keyboard_showing());
  // The cast gives both sides the same pointer type; the receiver is one base of the field, and
  // its address may differ from the field's own.
  EXPECT_EQ(static_cast<CVUKeyboardInputMethod::Receiver*>(field), Current());
  // Focus moves straight from one field to the other: the first is deactivated and the keyboard
  // stays with the new receiver.
  Focus(password);
  EXPECT_FALSE(field->IsActive());
  EXPECT_TRUE(password->IsActive());
  EXPECT_EQ(static_cast<CVUKeyboardInputMethod::Receiver*>(password), Current());
  EXPECT_EQ(CVUKeyboardInputMethod::INPUT_TYPE_PASSWORD, Current()->GetInputType());
  // The keyboard dismissed by the user takes the focus away.
  TheKeyboardInputMethod()->OnKeyboardHidden();
  Pump();
  EXPECT_EQ(nullptr, manager.GetViewWithFocus());
  EXPECT_FALSE(password->IsActive());
}

TEST_F(TextEditFocus, CaretBlinksWhileActiveAndStaysThroughTyping) {
  EXPECT_FALSE(CaretShown());
  Focus(field);
  EXPECT_TRUE(CaretShown());
  // The caret changes state every 530 ms: shown at 0, hidden at 530, shown again at 1060.
  Run(530);
  EXPECT_FALSE(CaretShown());
  Run(530);
  EXPECT_TRUE(CaretShown());
  // Stops 10 ms before the next change. Typing must restart the interval: 500 ms later the caret
  // is still shown, and at 540 ms, past the new 530, it is hidden.
  Run(520);
  field->OnTextEntered("a", 1);
  EXPECT_TRUE(CaretShown());
  Run(500);
  EXPECT_TRUE(CaretShown());
  Run(40);
  EXPECT_FALSE(CaretShown());

  // A deactivated caret must stay hidden through typing and through two whole intervals, even
  // though the field itself is still active.
  field->DeactivateCaret();
  Run(530);
  EXPECT_FALSE(CaretShown());
  field->OnTextEntered("b", 1);
  EXPECT_FALSE(CaretShown());
  Run(1060);
  EXPECT_FALSE(CaretShown());
  field->ActivateCaret();
  Run(530);
  EXPECT_TRUE(CaretShown());

  Focus(password);
  EXPECT_FALSE(CaretShown());
  // Long enough for two changes, which shows that the blinking has stopped and the caret is not
  // merely in its hidden half.
  Run(1060);
  EXPECT_FALSE(CaretShown());
}

TEST_F(TextEditFocus, TapPlacesTheCaretAndAnEmptyFieldKeepsItAtZero) {
  CVUActionEvent tap(VU_ACTION_CLICK);
  tap.SetPhase(VU_EVENT_PHASE_AT_TARGET);
  // Well to the right of a short text, so the nearest place for the caret is the end: 0 in the
  // empty field and 3 after "abc".
  tap.SetLocalPosition(glm::vec3(150.0f, 20.0f, 0.0f));
  EXPECT_TRUE(field->HandleEvent(dispatcher, &tap));
  Pump();
  EXPECT_EQ(field, manager.GetViewWithFocus());
  EXPECT_EQ(0, field->GetCaretIndex());
  field->OnTextEntered("abc", 1);
  // Typing left the caret at 3, so it is sent home first; otherwise the second tap could not be
  // seen to move it.
  Key(VU_KEY_HOME);
  EXPECT_EQ(0, field->GetCaretIndex());
  EXPECT_TRUE(field->HandleEvent(dispatcher, &tap));
  EXPECT_EQ(3, field->GetCaretIndex());
}

}  // namespace

namespace {

TEST_F(TextEditFocus, DragCapturesThePointerPastFifteenPixels) {
  Focus(field);
  field->OnTextEntered("abc", 1);
  // The limit is exclusive: from x 100, a move to 115 is still a tap and a move to 116 is a drag.
  const struct {
    int dx;
    bool captured;
  } cases[] = {{15, false}, {16, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    CVUActionEvent down(VU_ACTION_DOWN);
    down.SetPhase(VU_EVENT_PHASE_AT_TARGET);
    down.SetX(100);
    down.SetY(50);
    EXPECT_TRUE(field->HandleEvent(dispatcher, &down));
    CVUActionEvent move(VU_ACTION_MOVE);
    move.SetPhase(VU_EVENT_PHASE_AT_TARGET);
    move.SetX(100 + c.dx);
    move.SetY(50);
    // The same local point in both rows, so the distance in x alone decides about the capture.
    move.SetLocalPosition(glm::vec3(50.0f, 20.0f, 0.0f));
    EXPECT_TRUE(field->HandleEvent(dispatcher, &move));
    EXPECT_EQ(c.captured ? field : nullptr, manager.GetPointerCaptureNode(0));
    CVUActionEvent up(VU_ACTION_UP);
    up.SetPhase(VU_EVENT_PHASE_AT_TARGET);
    EXPECT_TRUE(field->HandleEvent(dispatcher, &up));
    // Releasing the pointer must end the capture, and must do no harm in the row where there was
    // none.
    EXPECT_EQ(nullptr, manager.GetPointerCaptureNode(0));
  }
  // A move with button value 3 is left alone.
  CVUActionEvent hover(VU_ACTION_MOVE);
  hover.SetPhase(VU_EVENT_PHASE_AT_TARGET);
  hover.SetButton(3);
  hover.SetX(300);
  EXPECT_FALSE(field->HandleEvent(dispatcher, &hover));
}

TEST_F(TextEditFocus, PointerHeldPastTheRightEdgeKeepsScrollingUntilReleased) {
  Focus(field);
  std::string text(30, 'w');
  field->OnTextEntered(text.c_str(), 1);
  // Back to the start, so that there is text hidden on the right for the timer to scroll to.
  Key(VU_KEY_HOME);
  ASSERT_EQ(0.0f, Offset());
  CVUActionEvent move(VU_ACTION_MOVE);
  move.SetPhase(VU_EVENT_PHASE_AT_TARGET);
  // The text node stands at x 10 and spans 200: t = 1.2.
  move.SetLocalPosition(glm::vec3(10.0f + 1.2f * 200.0f, 20.0f, 0.0f));
  EXPECT_TRUE(field->HandleEvent(dispatcher, &move));
  EXPECT_EQ(0, field->GetCaretIndex());  // outside the span only the timer moves the caret
  // The pointer does not move again; the caret advances with the frame clock alone.
  Run(200);
  EXPECT_GT(field->GetCaretIndex(), 5);
  EXPECT_LT(Offset(), 0.0f);
  EXPECT_LE(CaretX(), field->GetCaretMaxPos() + 1e-3f);
  CVUActionEvent up(VU_ACTION_UP);
  up.SetPhase(VU_EVENT_PHASE_AT_TARGET);
  field->HandleEvent(dispatcher, &up);
  // Read right after the release: another 200 ms must not move the caret, so the timer has to stop
  // with the pointer.
  const int stopped = field->GetCaretIndex();
  Run(200);
  EXPECT_EQ(stopped, field->GetCaretIndex());
}

TEST_F(TextEditFocus, LongPressShowsTheEditMenuAtTheCaret) {
  CVUActionEvent press(VU_ACTION_LONG_PRESS);
  press.SetPhase(VU_EVENT_PHASE_AT_TARGET);
  // Without the focus the press is not handled and shows no menu; the same event is taken once the
  // field is active.
  EXPECT_FALSE(field->HandleEvent(dispatcher, &press));
  EXPECT_FALSE(CVUSoftKeyboardPriv::IsSelectionMenuVisible());
  Focus(field);
  field->OnTextEntered("abc", 1);
  EXPECT_TRUE(field->HandleEvent(dispatcher, &press));
  EXPECT_TRUE(CVUSoftKeyboardPriv::IsSelectionMenuVisible());
  // Typing hides it.
  field->OnTextEntered("d", 1);
  EXPECT_FALSE(CVUSoftKeyboardPriv::IsSelectionMenuVisible());
}

}  // namespace

namespace {

// A field whose template embeds a push button "Clear".
class TextEditClear : public TextEditFocus {
 protected:
  // Writes the button's layout and timeline and publishes them before the field's template is
  // built, because that template refers to "ClearButton.layout". The caller owns the returned
  // field until it is added to a scene.
  static CVUTextEditView* WithClear(TextEditClear* self) {
    aefilter::AELayout push = viewtest::Composition("ClearButton", 30, 30);
    push.mutable_activecomp()->set_classname("CVUPushButtonView");
    viewtest::AddSolid(&push, 100, 0.9, 0.9, 0.9, 30, 30);
    viewtest::AddPlacedLayer(&push, "Background", 1, 100);
    self->env.WriteLayout("ClearButton", push);
    self->env.WriteTimeline("ClearButton", aefilter::AETimeline());
    aefilter::AELayout layout = Field(FieldSpec());
    viewtest::AddSource(&layout, 300, aefilter::AE_COMP_SRC, "ClearButton.layout");
    // The layer is tied to the button's composition by the source id 300 given in the line above.
    viewtest::AddPlacedLayer(&layout, "Clear", 4, 300, 260, 5);
    self->env.Publish();
    CVUSharedPtr<CVUAssetViewTemplate> asset = self->Template("FieldWithClear", layout);
    std::unique_ptr<CVUTextEditView> view = self->Build<CVUTextEditView>(asset);
    EXPECT_TRUE(view->Init());
    return view.release();
  }
};

TEST_F(TextEditClear, ButtonShowsWhileActiveAndNotEmptyAndItsClickEmptiesTheField) {
  // The layout gives the button's class by name, so the classes must be registered before the view
  // is built.
  CVUSceneView::RegisterAllViews();
  CVUTextEditView* edit = WithClear(this);
  edit->SetPosition(0.0f, 200.0f, 0.0f);
  scene->AddChild(edit);
  manager.Update(true);
  CVUPushButtonView* clear = edit->GetClearButton();
  ASSERT_NE(nullptr, clear);
  // The field holds the button without a parent while it is not to be shown. It is attached when
  // the field is active and has a value, and detached as soon as either ends.
  EXPECT_EQ(nullptr, clear->GetParent());
  edit->SetValue("ab");
  EXPECT_EQ(nullptr, clear->GetParent());  // inactive
  Focus(edit);
  EXPECT_EQ(edit, clear->GetParent());
  edit->Clear();
  EXPECT_EQ(nullptr, clear->GetParent());
  edit->OnTextEntered("x", 1);
  EXPECT_EQ(edit, clear->GetParent());

  int changes = 0;
  // Counts the emissions of TextChanged. It lives in this function, so it is disconnected below
  // before the field goes on changing its text.
  struct Hits : CVUSignalHandler {
    int* n;
    void Hit() { ++*n; }
  } hits;
  hits.n = &changes;
  edit->TextChanged.Connect(hits, &Hits::Hit, VU_CONNECTION_DIRECT);
  TheKeyboardInputMethod()->OnKeyboardHidden();  // no receiver: the click gives it back
  // The click is queued: the value is still "x" after the call and is emptied by the pump, with a
  // single change signal. The field also becomes the keyboard's receiver again.
  clear->ButtonClicked(0);
  EXPECT_STREQ("x", edit->GetValue().GetData());  // queued: one frame later
  Pump();
  EXPECT_STREQ("", edit->GetValue().GetData());
  EXPECT_EQ(1, changes);
  EXPECT_EQ(static_cast<CVUKeyboardInputMethod::Receiver*>(edit), Current());
  EXPECT_EQ(nullptr, clear->GetParent());
  edit->TextChanged.Disconnect(hits);

  // Focus out detaches it; a detached button goes with the field.
  edit->OnTextEntered("y", 1);
  Focus(field);
  EXPECT_EQ(nullptr, clear->GetParent());
  // Taken out of the scene before it is deleted, because the fixture still uses the scene and
  // deletes it afterwards.
  scene->RemoveChild(edit);
  delete edit;
}

}  // namespace

namespace {

TEST_F(TextEditFocus, SynchronizeDescribesTheValueTheMaximumAndTheScreenRectangle) {
  field->SetMaximumCharacterCount(50);
  field->SetValue("hello");
  // Updates the scene after the field has been changed, so that its place on the screen is current
  // when the rectangle is asked for.
  manager.Update(true);
  CVUKeyboardInputMethod::Receiver::Description description;
  field->OnSynchronizeKeyboard(description);
  EXPECT_STREQ("hello", description.text.GetData());
  EXPECT_EQ(50u, description.uMaxCharacterCount);
  // The exact size depends on the camera and the layout, so the test asks for no more than a
  // rectangle that is not empty.
  EXPECT_GT(description.screenRect.width, 0);
  EXPECT_GT(description.screenRect.height, 0);
}

}  // namespace
