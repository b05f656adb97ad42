#include "preview/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "core/Error.h"

namespace dyeloom {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return.
// We jump back to the one place that called into the library and turn the
// failure into an exception there, so nothing ever calls exit().
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Collects the compressed stream into a vector.
struct VectorDestination {
  jpeg_destination_mgr pub;
  std::vector<std::uint8_t>* out;
  JOCTET buffer[16384];
};

// Everything one compression needs, owned by the caller of RunCompression so
// that no object of that function lives across the jump.
struct JpegJob {
  jpeg_compress_struct cinfo{};
  ErrorManager error{};
  VectorDestination destination{};
  const RgbRowSource* rows = nullptr;
  std::uint8_t* row = nullptr;  // width x 3 bytes, owned by the caller
  int width = 0;
  int height = 0;
  int quality = 75;
};

void OnFatalError(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

void OnMessage(j_common_ptr) {}  // warnings are not the user's concern

VectorDestination* DestinationOf(j_compress_ptr cinfo) {
  return reinterpret_cast<VectorDestination*>(cinfo->dest);
}

// Appends the first count bytes of the buffer; false when memory runs out.
bool Append(VectorDestination* dest, std::size_t count) {
  try {
    dest->out->insert(dest->out->end(), dest->buffer, dest->buffer + count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void InitDestination(j_compress_ptr cinfo) {
  VectorDestination* dest = DestinationOf(cinfo);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = sizeof dest->buffer;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  VectorDestination* dest = DestinationOf(cinfo);
  if (!Append(dest, sizeof dest->buffer)) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = sizeof dest->buffer;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  VectorDestination* dest = DestinationOf(cinfo);
  if (!Append(dest, sizeof dest->buffer - dest->pub.free_in_buffer)) {
    ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  }
}

// Runs the library. Between the setjmp and any jump back to it, this function
// holds no object with a destructor; all state lives in the job.
bool RunCompression(JpegJob& job) {
  jpeg_compress_struct* cinfo = &job.cinfo;
  cinfo->err = jpeg_std_error(&job.error.pub);
  job.error.pub.error_exit = OnFatalError;
  job.error.pub.output_message = OnMessage;
  if (setjmp(job.error.jump) != 0) {
    jpeg_destroy_compress(cinfo);
    return false;
  }
  jpeg_create_compress(cinfo);

  job.destination.pub.init_destination = InitDestination;
  job.destination.pub.empty_output_buffer = EmptyOutputBuffer;
  job.destination.pub.term_destination = TermDestination;
  cinfo->dest = &job.destination.pub;

  cinfo->image_width = static_cast<JDIMENSION>(job.width);
  cinfo->image_height = static_cast<JDIMENSION>(job.height);
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, job.quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    (*job.rows)(static_cast<int>(cinfo->next_scanline), job.row);
    JSAMPROW row = job.row;
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  jpeg_destroy_compress(cinfo);
  return true;
}

}  // namespace

std::vector<std::uint8_t> CompressRgbToJpeg(const RgbRowSource& rows, int width, int height,
                                            int quality) {
  std::vector<std::uint8_t> stream;
  // One row at a time: the encoder never needs a copy of the whole picture.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width > 0 ? width : 0) * 3);
  auto job = std::make_unique<JpegJob>();
  job->destination.out = &stream;
  job->rows = &rows;
  job->row = row.data();
  job->width = width;
  job->height = height;
  job->quality = quality;
  if (!RunCompression(*job)) {
    throw GraphicsError(std::string("JPEG error: ") + job->error.message);
  }
  return stream;
}

}  // namespace dyeloom
