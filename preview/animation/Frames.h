#pragma once
// The frames an animation shows, decoded on demand from a portrait held in
// memory: each stored image is decoded once, and at most kMaxKeptFrames
// decoded frames are kept at a time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "graphics/Bitmap.h"
#include "preview/animation/Player.h"

namespace dyeloom::animation {

inline constexpr std::size_t kMaxKeptFrames = 64;

// A frame on screen that cannot be shown: damaged, not drawable as a
// portrait, or not the size of the first frame shown. what() is the reader's
// or the portrait rules' message alone; Frame() says which frame, from 1.
class FrameRefusal : public Error {
 public:
  FrameRefusal(int frame, const std::string& message) : Error(message), frame_(frame) {}
  int Frame() const { return frame_; }

 private:
  int frame_;
};

class PortraitFrames {
 public:
  // Decodes frame `frame` (from 1) as a checked portrait, or throws the
  // refusal's message (the reader's error, or the portrait rules' text).
  using Loader = std::function<std::unique_ptr<Bitmap>(int frame)>;
  // Which stored image frame `frame` (from 1) shows: frames that share a key
  // share one decoded picture. Without one, every frame is its own.
  using ImageKey = std::function<std::uint32_t(int frame)>;

  PortraitFrames(int frameCount, Loader loader, ImageKey key = {});

  int FrameCount() const;
  // Frame `index` (0-based, as the program numbers frames), decoded once
  // while kept. Throws FrameRefusal.
  const Bitmap& Frame(int index);
  // Checks every frame on screen in the pass (the resting entry included),
  // so nothing plays or is written before all of them are known to show.
  // Throws FrameRefusal for the first that cannot be shown.
  void CheckFramesOnScreen(const Timeline& timeline);
  // The layers of a state as pictures; null for an empty layer. The
  // pointers last until the next call.
  std::array<const Bitmap*, kLayerCount> Layers(const State& state);

 private:
  struct Kept {
    std::uint32_t key = 0;
    std::unique_ptr<Bitmap> picture;
    std::uint64_t lastUse = 0;
  };
  struct Size {
    int frame = 0;  // from 1
    int width = 0, height = 0;
  };

  std::unique_ptr<Bitmap> Decode(int frame) const;
  void CheckSize(int frame, const Bitmap& picture) const;

  int frameCount_;
  Loader loader_;
  ImageKey key_;
  std::vector<Kept> kept_;  // at most kMaxKeptFrames, the least recently used leaves first
  std::uint64_t uses_ = 0;
  // The first frame shown and its size, once CheckFramesOnScreen found it:
  // every frame must have that size.
  std::optional<Size> size_;
};

// "It is WxH, but frame F, the first frame shown, is WxH": the refusal of a
// frame whose size differs from the first frame the pass shows.
std::string FrameSizeMessage(int width, int height, int firstFrame, int firstWidth,
                             int firstHeight);

}  // namespace dyeloom::animation
