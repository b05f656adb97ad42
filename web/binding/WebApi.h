#pragma once
// What the web page and dyeloom-api.mjs ask of the core: dyeloom-cli's render,
// animate, timeline, areas and decode over a portrait's bytes held in memory
// (no file is ever opened), plus what the page draws and fills its fields
// with. Every result is byte for byte what dyeloom-cli writes or prints for
// the same portrait and options; a refusal throws the same error.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/FoxGraphic.h"
#include "graphics/HeldPortrait.h"
#include "graphics/Surface32.h"
#include "preview/Sheet.h"
#include "preview/SheetFormat.h"
#include "preview/animation/AnimationEncoding.h"
#include "preview/animation/PortraitPass.h"
#include "recolor/CodeSources.h"
#include "tables/TQuarnINIv2.h"

namespace dyeloom::web {

// What goes on a sheet, as the page's fields and dyeloom-cli's options give it.
struct SheetChoice {
  // The text of fields 1 to 6 in UTF-8, as --code K=TEXT takes it; empty
  // for an empty field.
  std::array<std::string, 6> codes;
  int large = 0;  // --large: 0 for none, 1 to 6
  bool watermarkMinis = false;
  int frame = 1;  // --frame, from 1
  // --portrait: a number from 1 or a label, in any letter case.
  std::string portrait = "1";
  // The bytes of a custom watermark file (--watermark); none: the built-in one.
  std::optional<std::string> watermark;
};

struct PortraitFacts {
  int frames = 1;         // a FOX5 portrait's frame count, 1 for any other
  bool animated = false;  // the window plays it (Options > Animate)
  // Why the window does not play a portrait that has a program; empty when
  // it plays or has none.
  std::string animationRefusal;
};

struct AreasResult {
  std::vector<std::uint8_t> picture;  // PNG, as areas -o x.png writes it
  std::string legend;                 // the NAME COUNT lines areas prints
};

// A sheet as pixels: red, green, blue, alpha per pixel, rows top down.
struct SheetPixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// Timeline entries as the page plays them, and the sheet of each.
struct AnimationFacts {
  std::vector<animation::Entry> entries;
  animation::PassEnd end = animation::PassEnd::Stop;
  std::int64_t endTime = 0;
};

class WebApi {
 public:
  // The name in messages of a custom watermark's bytes, which come without
  // one; its extension chooses the reader (a PNG, as the page offers).
  static constexpr std::string_view kWatermarkName = "watermark.png";

  WebApi();

  // The portrait every call below reads, held until another is given: its
  // name chooses the reader and names it in messages. Giving the same name
  // and bytes again keeps what was decoded from them.
  void HoldPortrait(const std::string& fileName, std::string bytes);

  // The labels of the portraits the held file has (see
  // graphics/PortraitChoice.h), one or more.
  std::vector<std::string> Portraits() const;
  // The portrait (from 1) the window checks first for field 1's code: the
  // first of the code's gender when the file has one, else 1.
  int FirstPortrait(std::string_view codeUtf8) const;

  // render -o OUT.png|.jpg|.bmp.
  std::vector<std::uint8_t> Render(const SheetChoice& choice, SheetFormat format);
  // The sheet render encodes.
  SheetPixels Sheet(const SheetChoice& choice);
  // animate -o OUT.png|.gif --ms limitMs; choice.frame is not used.
  std::vector<std::uint8_t> Animate(const SheetChoice& choice, animation::AnimationFormat format,
                                    std::int64_t limitMs);
  // timeline --ms limitMs --portrait portrait: the text it prints.
  std::string Timeline(std::int64_t limitMs, std::string_view portrait = "1");
  // areas --frame frame --portrait portrait -o x.png.
  AreasResult Areas(int frame, std::string_view portrait = "1");
  // What Load Port finds in the portrait chosen.
  PortraitFacts Inspect(std::string_view portrait = "1");
  // One pass as the window plays it (its default limit), every frame on
  // screen checked; then StateSheet composes the sheet of one entry.
  AnimationFacts Animation(const SheetChoice& choice);
  SheetPixels StateSheet(std::size_t entry);
  // That sheet as render writes a sheet: what Save Preview saves of a
  // picture of the animation that is no frame alone.
  std::vector<std::uint8_t> RenderState(std::size_t entry, SheetFormat format);

  // decode CODE: the text it prints (nothing for an empty code).
  std::string Decode(std::string_view codeUtf8) const;
  // One random code as the window's Random buttons draw it, as bytes.
  std::string RandomCode();
  // The Colors value of a character file's bytes, as bytes.
  static std::string CodeFromCharacterFile(const std::string& fileName, std::string_view bytes);

  // The message the page shows for an error a call threw: dyeloom-cli's
  // less "dyeloom-cli: " and a leading "FILE: " (a frame that cannot be
  // shown says "frame N: " first, as the command says it after the name).
  static std::string ErrorMessage(const std::exception& error);

 private:
  SheetRequest RequestOf(const SheetChoice& choice) const;
  const Surface32& WatermarkOf(const SheetChoice& choice);
  const HeldPortrait& Held() const;
  // Makes the portrait `choice` names the one held; throws cli's refusal
  // for a portrait the file lacks.
  const HeldPortrait& Chosen(std::string_view choice);
  const Bitmap& Frame(int frame);
  Surface32 ComposeState(std::size_t entry);

  FoxGraphicRegistration gameFormats_;
  TQuarnINIv2 tables_;
  RandomSource random_;
  std::optional<HeldPortrait> portrait_;
  // The last frame decoded, by number.
  int framePicked_ = 0;
  std::unique_ptr<Bitmap> frame_;
  // The last custom watermark read, by its bytes.
  std::string watermarkBytes_;
  Surface32 watermark_;
  // The pass Animation played, for StateSheet.
  std::optional<animation::PortraitPass> pass_;
  SheetRequest passRequest_;
  Surface32 passWatermark_;
};

}  // namespace dyeloom::web
