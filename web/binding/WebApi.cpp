/*
 * Answers the web page's calls from one portrait held in memory, keeping the last decoded frame,
 * custom watermark and played pass so that repeated calls need not redo them. A sheet call turns
 * the page's choice into a request, selects the portrait, decodes its frame, composes, then
 * encodes the sheet or copies its pixels out. HoldPortrait has to come first, because calls that
 * read the portrait throw without one. Animation must succeed before StateSheet or RenderState,
 * which draw from the pass, request and watermark it stored. Holding a different file or choosing
 * another portrait drops the frame and the pass, so Animation is then needed again.
 */
#include "web/binding/WebApi.h"

#include <exception>
#include <functional>
#include <span>
#include <utility>

#include "core/Error.h"
#include "graphics/PortraitChoice.h"
#include "graphics/PortraitRules.h"
#include "preview/AreasFile.h"
#include "preview/RemapAreas.h"
#include "preview/animation/AnimatedSheet.h"
#include "preview/animation/Frames.h"
#include "preview/animation/TimelineText.h"
#include "recolor/CodeText.h"
#include "recolor/DecodeText.h"
#include "resources/Resources.h"

namespace dyeloom::web {
namespace {

SheetPixels PixelsOf(const Surface32& sheet) {
  SheetPixels pixels;
  pixels.width = sheet.Width();
  pixels.height = sheet.Height();
  pixels.rgba.resize(sheet.Pixels().size() * 4);
  // What the sheet's files hold: its colours, opaque.
  std::uint8_t* out = pixels.rgba.data();
  for (const std::uint32_t p : sheet.Pixels()) {
    // The top byte of p is ignored: 0x00123456 becomes 0x12, 0x34, 0x56, 255.
    out[0] = static_cast<std::uint8_t>(p >> 16);
    out[1] = static_cast<std::uint8_t>(p >> 8);
    out[2] = static_cast<std::uint8_t>(p);
    out[3] = 255;
    out += 4;
  }
  return pixels;
}

// Joins the chunks in the order they arrive. The sink refers to the local `out`, so `write` must
// not keep it for use after returning.
std::vector<std::uint8_t> Collect(const std::function<void(const ByteSink&)>& write) {
  std::vector<std::uint8_t> out;
  write([&out](std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
  });
  return out;
}

// The checks dyeloom-cli makes of every frame a pass shows, before anything
// is written.
void CheckFrames(animation::PortraitPass& pass) {
  pass.portrait.frames.CheckFramesOnScreen(pass.timeline);
}

}  // namespace

WebApi::WebApi() : random_(RandomSource::FromClock()) {
  tables_.LoadFromBytes(resources::AsText(resources::RemapTable()));
}

void WebApi::HoldPortrait(const std::string& fileName, std::string bytes) {
  if (portrait_ && portrait_->FileName() == fileName && portrait_->Bytes() == bytes) return;
  // Everything decoded from the old file goes before the new one is built. If that construction
  // throws, no portrait is held and later calls say so, instead of answering from the old file.
  portrait_.reset();
  frame_.reset();
  framePicked_ = 0;
  pass_.reset();
  portrait_.emplace(fileName, std::move(bytes));
}

const HeldPortrait& WebApi::Held() const {
  if (!portrait_) throw Error("No portrait is loaded");
  return *portrait_;
}

const HeldPortrait& WebApi::Chosen(std::string_view choice) {
  // Held() throws when nothing is loaded, which makes the portrait_ dereferences below valid. A
  // refused choice throws here, before the held portrait, frame or pass is touched.
  const int portrait = ChoosePortrait(Held().FileName(), Held().Bytes(), choice);
  if (portrait != portrait_->Portrait()) {
    portrait_->ChoosePortrait(portrait);
    // The frame cache is keyed by number alone, so without this reset frame 1 of the previous
    // portrait would be returned as frame 1 of the new one.
    frame_.reset();
    framePicked_ = 0;
    pass_.reset();
  }
  return *portrait_;
}

std::vector<std::string> WebApi::Portraits() const { return Held().PortraitLabels(); }

int WebApi::FirstPortrait(std::string_view codeUtf8) const {
  return PortraitForCode(Portraits(), CodeBytesFromUtf8(codeUtf8));
}

const Bitmap& WebApi::Frame(int frame) {
  if (!frame_ || framePicked_ != frame) {
    // Emptied before decoding so that a failure leaves no stale frame. If frame 2 is cached and
    // frame 3 throws, framePicked_ is still 2, but the null frame_ makes the next request for 2
    // decode again. The returned reference lasts until another frame or portrait replaces it.
    frame_.reset();
    frame_ = UsablePortrait(Held().Load(frame));
    framePicked_ = frame;
  }
  return *frame_;
}

SheetRequest WebApi::RequestOf(const SheetChoice& choice) const {
  if (choice.large < 0 || choice.large > 6) {
    throw Error("The large view takes none (0) or a field from 1 to 6");
  }
  SheetRequest request;
  for (std::size_t i = 0; i < request.codes.size(); ++i) {
    request.codes[i] = CodeBytesFromUtf8(choice.codes[i]);
  }
  request.largeRemap = choice.large;
  request.watermarkMinis = choice.watermarkMinis;
  return request;
}

const Surface32& WebApi::WatermarkOf(const SheetChoice& choice) {
  // The cached custom watermark stays in place here, so going back to the same bytes needs no
  // second read.
  if (!choice.watermark) return BuiltInWatermark();
  if (watermark_.Width() == 0 || watermarkBytes_ != *choice.watermark) {
    watermarkBytes_.clear();
    watermark_ = WatermarkFromBytes(std::string(kWatermarkName), *choice.watermark);
    watermarkBytes_ = *choice.watermark;
  }
  return watermark_;
}

SheetPixels WebApi::Sheet(const SheetChoice& choice) {
  const SheetRequest request = RequestOf(choice);
  // In render's order: the portrait is refused before the watermark is read.
  Chosen(choice.portrait);
  // Decoded in its own statement because C++ does not fix the order in which arguments are
  // evaluated; inside the call below, WatermarkOf could run first.
  const Bitmap& portrait = Frame(choice.frame);
  return PixelsOf(ComposeSheet(tables_, portrait, request, WatermarkOf(choice)));
}

std::vector<std::uint8_t> WebApi::Render(const SheetChoice& choice, SheetFormat format) {
  const SheetRequest request = RequestOf(choice);
  Chosen(choice.portrait);
  const Bitmap& portrait = Frame(choice.frame);
  return EncodeSheet(ComposeSheet(tables_, portrait, request, WatermarkOf(choice)), format);
}

std::vector<std::uint8_t> WebApi::Animate(const SheetChoice& choice,
                                          animation::AnimationFormat format, std::int64_t limitMs) {
  // In animate's order: the watermark is read before the portrait.
  const SheetRequest request = RequestOf(choice);
  const Surface32& watermark = WatermarkOf(choice);
  // This pass is local: the one stored for StateSheet survives unless Chosen switches portraits.
  animation::PortraitPass pass = animation::PlayPortraitPass(Chosen(choice.portrait), limitMs);
  CheckFrames(pass);
  const animation::AnimationSave save{tables_, pass.portrait.frames, pass.timeline, request,
                                      watermark};
  return Collect([&](const ByteSink& sink) { animation::EncodeAnimatedSheet(save, format, sink); });
}

std::string WebApi::Timeline(std::int64_t limitMs, std::string_view portrait) {
  animation::PortraitPass pass = animation::PlayPortraitPass(Chosen(portrait), limitMs);
  CheckFrames(pass);
  return animation::TimelineText(pass.timeline);
}

AreasResult WebApi::Areas(int frame, std::string_view portrait) {
  Chosen(portrait);
  const RemapAreas areas = ComputeRemapAreas(tables_, Frame(frame));
  // Both results come from the same computed areas, so the legend's counts belong to the picture
  // beside it.
  return {EncodeAreasFile(ScaledAreasPicture(areas, 1), SheetFormat::Png), LegendText(areas)};
}

PortraitFacts WebApi::Inspect(std::string_view portrait) {
  Chosen(portrait);
  PortraitFacts facts;
  // Outside the try below, so a first frame that cannot be decoded throws to the caller instead of
  // becoming animationRefusal. It also leaves frame 1 as the cached frame.
  const PictureFrames frames = Frame(1).Frames();
  facts.frames = frames.count;
  if (!frames.program || frames.program->empty()) return facts;
  // As Load Port prepares the animation: a pass of one entry is a still
  // portrait; a frame that cannot be shown keeps it from playing.
  try {
    animation::PortraitPass pass = animation::PlayPortraitPass(Held());
    // With 0 or 1 entries, animated stays false and animationRefusal stays empty.
    if (pass.timeline.entries.size() < 2) return facts;
    CheckFrames(pass);
    facts.animated = true;
  } catch (const animation::FrameRefusal& refused) {
    // This handler must precede the general one, which would otherwise take the refusal and lose
    // its frame number. A refusal of frame 7 reads "Frame 7 cannot be shown: " and then the
    // reason.
    facts.animationRefusal =
        "Frame " + std::to_string(refused.Frame()) + " cannot be shown: " + refused.what();
  } catch (const std::exception& error) {
    facts.animationRefusal = error.what();
  }
  return facts;
}

AnimationFacts WebApi::Animation(const SheetChoice& choice) {
  SheetRequest request = RequestOf(choice);
  // A copy, because WatermarkOf may return the shared watermark_, which a later call with another
  // file overwrites while this pass is still being shown.
  Surface32 watermark = WatermarkOf(choice);
  Chosen(choice.portrait);
  // If playing or checking throws, no pass remains, and StateSheet refuses instead of drawing the
  // earlier animation.
  pass_.reset();
  animation::PortraitPass pass = animation::PlayPortraitPass(Held());
  CheckFrames(pass);
  pass_.emplace(std::move(pass));
  // Kept with the pass: StateSheet takes no choice of its own, so changed codes show only after
  // another call to Animation.
  passRequest_ = std::move(request);
  passWatermark_ = std::move(watermark);
  return {pass_->timeline.entries, pass_->timeline.end, pass_->timeline.endTime};
}

Surface32 WebApi::ComposeState(std::size_t entry) {
  // Entries count from 0: a pass of 3 accepts 0 to 2 and refuses 3. The pass_ test comes first
  // because the size is read through it.
  if (!pass_ || entry >= pass_->timeline.entries.size()) {
    throw Error("There is no such state of the animation");
  }
  const animation::AnimationSave save{tables_, pass_->portrait.frames, pass_->timeline,
                                      passRequest_, passWatermark_};
  return animation::ComposeStateSheet(save, pass_->timeline.entries[entry].state);
}

SheetPixels WebApi::StateSheet(std::size_t entry) { return PixelsOf(ComposeState(entry)); }

std::vector<std::uint8_t> WebApi::RenderState(std::size_t entry, SheetFormat format) {
  return EncodeSheet(ComposeState(entry), format);
}

std::string WebApi::Decode(std::string_view codeUtf8) const {
  // Reads only the code and the tables, so it works with no portrait held.
  const std::string code = CodeBytesFromUtf8(codeUtf8);
  // An empty code recolours nothing, in the window as in decode.
  if (code.empty()) return {};
  return DescribeCategories(tables_, code);
}

std::string WebApi::RandomCode() { return RandomColorCode(tables_, random_); }

std::string WebApi::CodeFromCharacterFile(const std::string& fileName, std::string_view bytes) {
  return CharacterColorsOfBytes(fileName, bytes);
}

std::string WebApi::ErrorMessage(const std::exception& error) {
  // The pointer form of dynamic_cast gives null for any other error, which then falls through to
  // its own what().
  if (const auto* refusal = dynamic_cast<const animation::FrameRefusal*>(&error)) {
    return animation::FrameRefusalText(*refusal);
  }
  return error.what();
}

}  // namespace dyeloom::web
