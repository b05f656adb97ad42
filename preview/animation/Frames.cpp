/*
 * Supplies decoded frames through a small cache that drops the least recently used picture. Frame
 * looks a picture up by key and falls back to Decode, which turns loader errors and portrait rule
 * refusals into FrameRefusal with the frame's number. CheckFramesOnScreen sets the size that later
 * Frame calls enforce; until it has run, sizes are not compared.
 */
#include "preview/animation/Frames.h"

#include <algorithm>
#include <utility>

#include "graphics/PictureFrames.h"
#include "graphics/PortraitRules.h"

namespace dyeloom::animation {

std::string FrameSizeMessage(int width, int height, int firstFrame, int firstWidth,
                             int firstHeight) {
  return "It is " + std::to_string(width) + "x" + std::to_string(height) + ", but frame " +
         std::to_string(firstFrame) + ", the first frame shown, is " + std::to_string(firstWidth) +
         "x" + std::to_string(firstHeight);
}

PortraitFrames::PortraitFrames(int frameCount, Loader loader, ImageKey key)
    : frameCount_(std::max(frameCount, 0)), loader_(std::move(loader)), key_(std::move(key)) {}

int PortraitFrames::FrameCount() const { return frameCount_; }

std::unique_ptr<Bitmap> PortraitFrames::Decode(int frame) const {
  if (frame < 1 || frame > frameCount_) {
    throw FrameRefusal(frame, NoSuchFrameMessage(frame, frameCount_));
  }
  std::unique_ptr<Bitmap> picture;
  try {
    picture = loader_(frame);
  } catch (const Error& e) {
    throw FrameRefusal(frame, e.what());
  }
  // A null result becomes an empty Bitmap, so the portrait rules have a picture to judge.
  if (!picture) picture = std::make_unique<Bitmap>();
  const std::string_view refusal = PortraitRefusal(*picture);
  if (!refusal.empty()) throw FrameRefusal(frame, std::string(refusal));
  return picture;
}

void PortraitFrames::CheckSize(int frame, const Bitmap& picture) const {
  if (!size_ || (picture.Width() == size_->width && picture.Height() == size_->height)) return;
  throw FrameRefusal(frame, FrameSizeMessage(picture.Width(), picture.Height(), size_->frame,
                                             size_->width, size_->height));
}

const Bitmap& PortraitFrames::Frame(int index) {
  const int frame = index + 1;
  // key_ is asked only about frames from 1 to frameCount_. Without it the index is the key, so no
  // two frames share a picture.
  const std::uint32_t key =
      key_ && frame >= 1 && frame <= frameCount_ ? key_(frame) : static_cast<std::uint32_t>(index);
  const auto found =
      std::find_if(kept_.begin(), kept_.end(), [key](const Kept& kept) { return kept.key == key; });
  if (found != kept_.end()) {
    // A kept picture is checked again because it may have been decoded before size_ was set.
    CheckSize(frame, *found->picture);
    found->lastUse = ++uses_;
    return *found->picture;
  }
  std::unique_ptr<Bitmap> picture = Decode(frame);
  // Checked before making room, so a frame of the wrong size neither enters the cache nor pushes
  // another out.
  CheckSize(frame, *picture);
  if (kept_.size() >= kMaxKeptFrames) {
    // Make room: the picture used least recently goes.
    const auto oldest =
        std::min_element(kept_.begin(), kept_.end(),
                         [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; });
    kept_.erase(oldest);
  }
  // The vector owns pictures by pointer, so growing or erasing moves the pointers and leaves the
  // other Bitmaps where they are.
  kept_.push_back({key, std::move(picture), ++uses_});
  return *kept_.back().picture;
}

void PortraitFrames::CheckFramesOnScreen(const Timeline& timeline) {
  // In the order they come on screen, so the first frame shown sets the size
  // and a refusal names the earliest frame that cannot be shown.
  size_.reset();
  std::vector<bool> checked(static_cast<std::size_t>(frameCount_), false);
  for (const Entry& entry : timeline.entries) {
    for (const int index : entry.state.layers) {
      if (index == kNoFrame) continue;
      // An index outside this range has no slot in checked, so it goes straight to Frame.
      if (index >= 0 && index < frameCount_) {
        if (checked[static_cast<std::size_t>(index)]) continue;
        checked[static_cast<std::size_t>(index)] = true;
      }
      const Bitmap& picture = Frame(index);
      // Set after the first picture passes, so that one is compared with nothing and the following
      // ones with it.
      if (!size_) size_ = Size{index + 1, picture.Width(), picture.Height()};
    }
  }
}

std::array<const Bitmap*, kLayerCount> PortraitFrames::Layers(const State& state) {
  std::array<const Bitmap*, kLayerCount> layers{};
  for (std::size_t layer = 0; layer < layers.size(); ++layer) {
    const int index = state.layers[layer];
    // Each call marks its picture as newest, so with 64 places the four layers at most fetched
    // here cannot evict one another.
    if (index != kNoFrame) layers[layer] = &Frame(index);
  }
  return layers;
}

}  // namespace dyeloom::animation
