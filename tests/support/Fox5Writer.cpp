/*
 * Builds FOX5 files in memory from the structures in the header, along with ready-made images,
 * portraits and programs to fill them. Each image is first compressed to a block. The command
 * block is then written from the objects and the blocks' sizes and is compressed in turn. The file
 * is the compressed command block, the image blocks in list order, any extra bytes and a footer.
 * Fields that replace a value are applied where that value is written, so the rest of the file
 * stays as it would be without them.
 */
#include "tests/support/Fox5Writer.h"

#include <lzma.h>

#include <stdexcept>

namespace dyeloom::test {
namespace {

constexpr std::size_t kLzmaHeaderBytes = 13;

// The game's choice: the smallest 2^n or 3 x 2^(n-1), at least 4096, that
// holds the block.
std::uint32_t DictionaryFor(std::size_t size) {
  std::uint32_t dict = 4096;
  while (dict < size) {
    // For a 95 x 95 32-bit image, 36100 bytes, dict doubles from 4096 to 32768; the step between,
    // 49152, then holds the data and is taken instead of 65536.
    const std::uint32_t between = dict + dict / 2;
    dict = between >= size ? between : dict * 2;
  }
  return dict;
}

// Frees the encoder's memory on every way out, including the throws in EncodeLzmaBlock and
// RunEncoder.
struct Stream {
  lzma_stream strm = LZMA_STREAM_INIT;
  ~Stream() { lzma_end(&strm); }
};

std::string RunEncoder(lzma_stream& strm, const std::string& decoded) {
  std::string out(decoded.size() + decoded.size() / 2 + 1024, '\0');
  strm.next_in = reinterpret_cast<const std::uint8_t*>(decoded.data());
  strm.avail_in = decoded.size();
  strm.next_out = reinterpret_cast<std::uint8_t*>(out.data());
  strm.avail_out = out.size();
  // All input and output space is handed over at once, so a single call must finish the stream.
  // Anything but LZMA_STREAM_END throws, also LZMA_OK, which would mean the output buffer filled
  // up before the end.
  if (lzma_code(&strm, LZMA_FINISH) != LZMA_STREAM_END) {
    throw std::runtime_error("LZMA encoding failed");
  }
  // avail_out now counts the unused bytes, so this cuts the buffer down to what was written.
  out.resize(out.size() - strm.avail_out);
  return out;
}

// Overwrites bytes already in the string, lowest first, where the PutBe writers append; at + bytes
// must not pass its end.
void PutLe(std::string& out, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The length takes two bytes, so the text must be no longer than 65535 bytes.
void PutStr(std::string& out, const std::string& text) {
  PutBe16(out, static_cast<unsigned>(text.size()));
  out += text;
}

void PutList(std::string& out, std::uint8_t level, std::uint32_t count) {
  out.push_back('L');
  out.push_back(static_cast<char>(level));
  PutBe32(out, count);
}

void PutShape(std::string& out, const Fox5Shape& shape) {
  // Kept as a lambda because the same frame list goes either before or after the shape's own tags,
  // as framesFirst says; exactly one of the two calls below runs.
  const auto frames = [&] {
    if (shape.frames.empty()) return;
    PutList(out, 3, static_cast<std::uint32_t>(shape.frames.size()));
    for (const Fox5Frame& frame : shape.frames) {
      out += "o";
      PutBe16(out, 0);
      PutBe16(out, 0);
      // A frame without sprites gets no level 4 list, not one with count 0, but still has its
      // closing mark.
      if (!frame.sprites.empty()) {
        PutList(out, 4, static_cast<std::uint32_t>(frame.sprites.size()));
        for (const Fox5Sprite& sprite : frame.sprites) {
          if (sprite.purpose) {
            out += "C";
            PutBe16(out, *sprite.purpose);
          }
          if (sprite.image) {
            out += "c";
            PutBe16(out, *sprite.image);
          }
          out += "<";
        }
      }
      out += "<";
    }
  };
  if (shape.framesFirst) frames();
  if (shape.purpose) {
    out += "p";
    out.push_back(static_cast<char>(*shape.purpose));
  }
  out += "s";
  out.push_back(static_cast<char>(shape.state));
  out += "D";
  out.push_back(0);
  if (shape.ratio) {
    out += "R";
    out.push_back(static_cast<char>(shape.ratio->first));
    out.push_back(static_cast<char>(shape.ratio->second));
  }
  if (shape.program) {
    out += "K";
    // Only the count is replaced by programCount; the steps that follow are still all of the
    // program's, so the two can disagree on purpose.
    PutBe16(out, shape.programCount.value_or(static_cast<std::uint16_t>(shape.program->size())));
    for (const AnimationStep& step : *shape.program) {
      PutBe16(out, step.op);
      PutBe16(out, static_cast<std::uint16_t>(step.a1));
      PutBe16(out, static_cast<std::uint16_t>(step.a2));
    }
  }
  if (!shape.framesFirst) frames();
  // Sprites, frames, shapes, objects and the file item each end with this mark, which keeps the
  // nesting readable without byte lengths.
  out += "<";
}

std::string ImageBlock(const Fox5Image& image) {
  // A given block skips compression, so pixels and the lzma options have no effect on it.
  if (image.block) return *image.block;
  return EncodeLzmaBlock(image.pixels, image.lzma);
}

}  // namespace

void PutBe16(std::string& out, unsigned value) {
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
  out.push_back(static_cast<char>(value & 0xFF));
}

// High half first: 0x00012345 becomes the bytes 00 01 23 45.
void PutBe32(std::string& out, std::uint32_t value) {
  PutBe16(out, value >> 16);
  PutBe16(out, value & 0xFFFF);
}

std::string EncodeLzmaBlock(const std::string& decoded, const Fox5LzmaOptions& options) {
  lzma_options_lzma lzma{};
  lzma_lzma_preset(&lzma, 1);
  lzma.dict_size = DictionaryFor(decoded.size());
  Stream stream;
  std::string block;
  if (options.endMarker) {
    // liblzma's own .lzma writer: size "unknown" in the header, then the
    // marker after the data.
    if (lzma_alone_encoder(&stream.strm, &lzma) != LZMA_OK) {
      throw std::runtime_error("lzma_alone_encoder failed");
    }
    block = RunEncoder(stream.strm, decoded);
    // The size sits at bytes 5 to 12 of the header, after the properties byte and the four
    // dictionary bytes. Patching it leaves the marker in the data, so the block then has both a
    // real size and a marker.
    if (!options.unknownSize) PutLe(block, 5, decoded.size(), 8);
  } else {
    // The game's way: the data ends at the declared size, no marker.
    lzma.ext_flags = 0;
    // The extended LZMA1 filter with ext_flags 0 is what leaves the marker out; the plain LZMA1
    // filter would write one. The raw encoder gives no header either, so it is built by hand
    // below.
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &lzma}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_raw_encoder(&stream.strm, filters) != LZMA_OK) {
      throw std::runtime_error("lzma_raw_encoder failed");
    }
    block.assign(kLzmaHeaderBytes, '\0');
    // Packs the three literal and position settings into one byte; the preset's lc 3, lp 0 and pb
    // 2 give (2 * 5 + 0) * 9 + 3 = 93.
    block[0] = static_cast<char>((lzma.pb * 5 + lzma.lp) * 9 + lzma.lc);
    PutLe(block, 1, lzma.dict_size, 4);
    PutLe(block, 5, options.unknownSize ? ~std::uint64_t{0} : decoded.size(), 8);
    block += RunEncoder(stream.strm, decoded);
  }
  // These come last so that they win over whatever either branch wrote, headerSize over
  // unknownSize too. The compressed data is not touched.
  if (options.headerSize) PutLe(block, 5, *options.headerSize, 8);
  if (options.dictionarySize) PutLe(block, 1, *options.dictionarySize, 4);
  if (options.properties) block[0] = static_cast<char>(*options.properties);
  return block;
}

namespace {

// The command block, given each image's compressed block.
std::string CommandBlock(const Fox5File& file, const std::vector<std::string>& blocks) {
  if (file.commandBlock) return *file.commandBlock;
  std::string out(4, '\0');
  PutList(out, 0, 1);
  out += "S";
  PutBe32(out, static_cast<std::uint32_t>(file.images.size()));
  for (std::size_t i = 0; i < file.images.size(); ++i) {
    const Fox5Image& image = file.images[i];
    // No offsets are stored: an image's place follows from the command block's stored size and the
    // sizes listed before it. blocks must therefore be in the order of file.images.
    PutBe32(out, image.listedStoredSize.value_or(static_cast<std::uint32_t>(blocks[i].size())));
    PutBe16(out, static_cast<unsigned>(image.width));
    PutBe16(out, static_cast<unsigned>(image.height));
    out.push_back(static_cast<char>(image.format));
  }
  out += "g";
  out.push_back(1);
  out += file.extraFileTags;
  PutList(out, 1, static_cast<std::uint32_t>(file.objects.size()));
  for (const Fox5Object& object : file.objects) {
    out += "t";
    out.push_back(4);
    if (!object.name.empty()) {
      out += "n";
      PutStr(out, object.name);
    }
    if (!object.shapes.empty()) {
      PutList(out, 2, static_cast<std::uint32_t>(object.shapes.size()));
      for (const Fox5Shape& shape : object.shapes) PutShape(out, shape);
    }
    out += "<";
  }
  out += "<";
  return out;
}

std::vector<std::string> ImageBlocks(const Fox5File& file) {
  std::vector<std::string> blocks;
  for (const Fox5Image& image : file.images) blocks.push_back(ImageBlock(image));
  return blocks;
}

}  // namespace

std::string EncodeFox5CommandBlock(const Fox5File& file) {
  return CommandBlock(file, ImageBlocks(file));
}

std::string EncodeFox5(const Fox5File& file) {
  // Compressed once and used for both the listed sizes and the bytes themselves, so the two agree
  // unless a field replaces one.
  const std::vector<std::string> blocks = ImageBlocks(file);
  const std::string command = CommandBlock(file, blocks);
  const std::string commandBlock = EncodeLzmaBlock(command, file.commandLzma);
  std::string out = commandBlock;
  for (const std::string& block : blocks) out += block;
  out += file.beforeFooter;
  // The footer is 20 bytes: compression, encryption, two zeros, two 32-bit sizes and the eight
  // characters of the version text.
  out.push_back(static_cast<char>(file.compression));
  out.push_back(static_cast<char>(file.encryption));
  out.append(2, '\0');
  PutBe32(out, file.commandStoredSize.value_or(static_cast<std::uint32_t>(commandBlock.size())));
  PutBe32(out, file.commandDecodedSize.value_or(static_cast<std::uint32_t>(command.size())));
  out += "FOX5.1.1";
  return out;
}

Fox5Image Fox5ImageFromBitmap(const Bitmap& bitmap) {
  Fox5Image image;
  image.width = bitmap.Width();
  image.height = bitmap.Height();
  if (bitmap.Format() == PixelFormat::Bpp8) {
    image.format = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
      // Copies Width() bytes per row, so any padding at a row's end stays out of the pixels. The
      // palette is not carried over.
      image.pixels.append(reinterpret_cast<const char*>(bitmap.Row(y)),
                          static_cast<std::size_t>(bitmap.Width()));
    }
    return image;
  }
  if (bitmap.Format() != PixelFormat::Bpp32) {
    throw std::invalid_argument("FOX5 images are 8-bit or 32-bit");
  }
  image.format = 1;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint8_t* p = row + 4 * x;
      // Moves alpha to the front: red 10, green 20, blue 30, alpha 255 becomes 255, 10, 20, 30.
      for (const int c : {3, 0, 1, 2}) image.pixels.push_back(static_cast<char>(p[c]));
    }
  }
  return image;
}

Fox5Image MakeFox5Image32(int width, int height, int seed) {
  Fox5Image image;
  image.width = width;
  image.height = height;
  image.format = 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (const int v : {255, x + seed, y, seed})
        image.pixels.push_back(static_cast<char>(v & 0xFF));
    }
  }
  return image;
}

Fox5Image MakeFox5Image8(int width, int height, int seed) {
  Fox5Image image;
  image.width = width;
  image.height = height;
  image.format = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      image.pixels.push_back(static_cast<char>((x + 3 * y + seed) & 0xFF));
  }
  return image;
}

Fox5File MakeFox5Portrait(std::vector<Fox5Image> images, std::uint16_t spritePurpose) {
  Fox5File file;
  Fox5Shape shape;
  for (std::size_t i = 0; i < images.size(); ++i) {
    Fox5Frame frame;
    // Sprites count images from 1, so the image at position 0 is named 1.
    frame.sprites.push_back({spritePurpose, static_cast<std::uint16_t>(i + 1)});
    shape.frames.push_back(frame);
  }
  file.objects.push_back({{shape}, ""});
  file.images = std::move(images);
  return file;
}

Fox5File MakeFox5PortraitSet(int objects) {
  Fox5File file;
  for (int o = 0; o < objects; ++o) {
    // Object 0 starts at image 1 and object 1 at image 7, whose shapes then name 7, 8, 9 and 10,
    // 11 and 12.
    const int first = 6 * o + 1;
    const auto frame = [](int image) {
      return Fox5Frame{{Fox5Sprite{0x30, static_cast<std::uint16_t>(image)}}};
    };
    const auto shape = [](std::uint8_t purpose, std::uint8_t state, std::vector<Fox5Frame> frames) {
      Fox5Shape s;
      s.purpose = purpose;
      s.state = state;
      s.frames = std::move(frames);
      return s;
    };
    Fox5Shape female = shape(4, 1, {frame(first + 2), frame(first + 3)});
    female.program = kFox5BlinkProgram;
    Fox5Shape copy = shape(4, 2, {frame(first + 5)});
    copy.ratio = std::pair{2, 1};
    file.objects.push_back({{shape(4, 2, {frame(first)}), shape(11, 0x12, {frame(first + 1)}),
                             female, shape(4, 4, {frame(first + 4)}), copy},
                            "species " + std::to_string(o + 1)});
    // Must add the images in number order, six per object, or the numbers in the shapes above
    // would name the wrong ones. The sixth is the smaller one for the 2:1 copy.
    for (int i = 0; i < 6; ++i) {
      file.images.push_back(i == 5 ? MakeFox5Image32(47, 47, first + i)
                                   : MakeFox5Image32(95, 95, first + i));
    }
  }
  return file;
}

std::string Fox5WithProgram(std::optional<AnimationProgram> program,
                            std::vector<Fox5Image> images) {
  if (images.empty()) {
    images = {MakeFox5Image32(95, 95, 1), MakeFox5Image32(95, 95, 2), MakeFox5Image32(95, 95, 3)};
  }
  Fox5File file = MakeFox5Portrait(std::move(images));
  // MakeFox5Portrait always makes one object with one shape, so both indices exist. An empty
  // program replaces the shape's default one and so drops the `K` tag.
  file.objects[0].shapes[0].program = std::move(program);
  return EncodeFox5(file);
}

std::vector<Fox5Image> ThreeFox5Frames(Fox5Flaw flaw) {
  std::vector<Fox5Image> images = {MakeFox5Image32(95, 95, 1), MakeFox5Image32(95, 95, 2),
                                   MakeFox5Image32(95, 95, 3)};
  switch (flaw) {
    case Fox5Flaw::None: break;
    // Thirty bytes that no LZMA decoder makes a frame of.
    case Fox5Flaw::SecondDamaged: images[1].block = std::string(30, '\x5D'); break;
    // A sound image whose width alone is off, so it decodes and differs only in size.
    case Fox5Flaw::ThirdWider: images[2] = MakeFox5Image32(97, 95, 3); break;
  }
  return images;
}

AnimationProgram EachOfThreeFrames() {
  // Steps count frames from 0, unlike the image numbers in sprites, so {29, 2, 0} shows the third.
  return {{29, 0, 0}, {2, 10, 0}, {29, 1, 0}, {2, 10, 0}, {29, 2, 0}, {2, 10, 0}};
}

}  // namespace dyeloom::test
