// PNG and JPEG decoding: a decoded image is exactly width x height RGBA pixels within the size limit.
#include "engine/io/image.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Image img;
  std::string error;
  if (eng::DecodeImage(data, size, img, &error)) {
    fuzz::Check(img.width > 0 && img.height > 0 && img.width <= eng::kMaxImageSide && img.height <= eng::kMaxImageSide);
    fuzz::Check(img.rgba.size() == static_cast<size_t>(img.width) * img.height * 4);
  } else {
    fuzz::Check(!error.empty() && img.rgba.empty());
  }
  return 0;
}
