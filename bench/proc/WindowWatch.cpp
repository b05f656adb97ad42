/*
 * Measures when a window with a given title appears on an X display and when it is first drawn.
 * The constructor connects, maps a coloured backdrop and subscribes to the root window's child
 * events, so it must finish before the watched program starts. PollMapped reads those events, asks
 * HasTitle about each candidate and stores the match in window_. WaitPainted then reads that
 * window's pixels repeatedly, so it depends on a successful PollMapped. The methods share the one
 * connection held in x_.
 */
#include "bench/proc/WindowWatch.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace dyeloom::bench {
namespace {

// A colour no window of ours paints: where it shows, the window is not drawn
// yet and the backdrop behind it shows through.
constexpr std::uint32_t kBackdropColor = 0xFE01FE;
constexpr int kBackdropSize = 1024;

// xcb hands out replies and events as malloc'ed blocks, so they must go back through free, not
// delete.
template <typename T>
struct FreeDeleter {
  void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

// The 0 argument (only_if_exists) makes the server create the atom if it is new, so XCB_ATOM_NONE
// comes back only when the request itself fails.
xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

struct WindowWatch::Connection {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  xcb_window_t backdrop = 0;
  xcb_atom_t netWmName = XCB_ATOM_NONE;
  xcb_atom_t utf8 = XCB_ATOM_NONE;
  // Closing the connection also makes the server destroy the backdrop. If the WindowWatch
  // constructor throws, x_ is already built, so this still runs.
  ~Connection() {
    if (c) xcb_disconnect(c);
  }
};

WindowWatch::WindowWatch(std::string title) : x_(new Connection), title_(std::move(title)) {
  int screenNumber = 0;
  x_->c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(x_->c)) throw std::runtime_error("no X display reachable");
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x_->c));
  // xcb_connect reports the screen number from the display name; for ":0.1" it is 1 and the
  // iterator moves one step.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  const xcb_screen_t* screen = screens.data;
  x_->root = screen->root;
  x_->netWmName = InternAtom(x_->c, "_NET_WM_NAME");
  x_->utf8 = InternAtom(x_->c, "UTF8_STRING");

  // A flat backdrop in the top-left corner, under where the window opens:
  // until the program draws its window, the backdrop's colour shows in it.
  x_->backdrop = xcb_generate_id(x_->c);
  // The values must follow the order of the mask bits: back pixel first, then override-redirect,
  // whose 1 keeps a window manager from handling the backdrop.
  const std::uint32_t backdropValues[] = {kBackdropColor, 1};
  xcb_create_window(x_->c, XCB_COPY_FROM_PARENT, x_->backdrop, x_->root, 0, 0, kBackdropSize,
                    kBackdropSize, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, backdropValues);
  xcb_map_window(x_->c, x_->backdrop);

  // This mask reports the root's direct children only, so a window reparented into a frame would
  // be seen by its frame.
  const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x_->c, x_->root, XCB_CW_EVENT_MASK, &events);
  // A round trip, so that the backdrop and the listening are in place before
  // the program starts.
  Reply<xcb_get_input_focus_reply_t>(
      xcb_get_input_focus_reply(x_->c, xcb_get_input_focus(x_->c), nullptr));
}

WindowWatch::~WindowWatch() = default;

// Tries the UTF-8 title first, then the older WM_NAME. A property that is absent or of another
// type yields length 0. The 256 counts four-byte units, so up to 1024 bytes are compared, and the
// match must be exact.
bool WindowWatch::HasTitle(unsigned window) {
  for (const auto& [property, type] :
       {std::pair{x_->netWmName, x_->utf8},
        std::pair<xcb_atom_t, xcb_atom_t>{XCB_ATOM_WM_NAME, XCB_ATOM_STRING}}) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        x_->c, xcb_get_property(x_->c, 0, window, property, type, 0, 256), nullptr));
    if (!reply) continue;
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    if (std::string(text, static_cast<std::size_t>(length)) == title_) return true;
  }
  return false;
}

bool WindowWatch::PollMapped(Clock::time_point& when) {
  pollfd fd{xcb_get_file_descriptor(x_->c), POLLIN, 0};
  ::poll(&fd, 1, 1);
  // Drains the queue even if the poll timed out, since xcb may already have read events while
  // waiting for a reply in HasTitle.
  while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(x_->c)}) {
    // The top bit marks events sent by another client; masking it turns 0x93 into 0x13, which is
    // MapNotify.
    if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) continue;
    const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
    // Menus and tool tips bypass the window manager; the main window does not.
    if (map->override_redirect || map->window == x_->backdrop) continue;
    if (!HasTitle(map->window)) continue;
    when = Clock::now();
    window_ = map->window;
    return true;
  }
  // A null event means either an empty queue or a broken connection, and only this check tells
  // them apart.
  if (xcb_connection_has_error(x_->c)) throw std::runtime_error("the X display went away");
  return false;
}

bool WindowWatch::WaitPainted(Clock::time_point deadline, Clock::time_point& when) {
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(x_->c, xcb_get_geometry(x_->c, window_), nullptr));
  if (!geometry) return false;
  while (Clock::now() < deadline) {
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(x_->c,
                            xcb_get_image(x_->c, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0,
                                          geometry->width, geometry->height, ~0u),
                            nullptr));
    if (!image) return false;  // the window is gone
    const Clock::time_point seen = Clock::now();
    const int length = xcb_get_image_data_length(image.get());
    const std::uint8_t* data = xcb_get_image_data(image.get());
    bool backdropShows = false;
    bool flat = true;
    std::uint32_t first = 0;
    for (int at = 0; at + 4 <= length; at += 4) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, data + at, 4);
      // Drops the byte above the 24 colour bits, so 0xFFFE01FE compares equal to kBackdropColor.
      pixel &= 0xFFFFFF;
      if (at == 0) first = pixel;
      backdropShows = backdropShows || pixel == kBackdropColor;
      flat = flat && pixel == first;
    }
    // Both tests are needed: a window filled with one background colour hides the backdrop but is
    // not drawn yet. An image with no pixels stays flat and is tried again.
    if (!backdropShows && !flat) {
      when = seen;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

}  // namespace dyeloom::bench
