/*
 * Decodes a whole in-memory JPEG with libjpeg into an RGB888 QImage. Any libjpeg error jumps back
 * to the setjmp point, which frees the decoder and returns a null image.
 */
#include "platform/ui/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {
// base comes first, so the err pointer libjpeg holds can be cast back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
} // namespace

QImage decodeJpeg(const QByteArray& data)
{
    if (data.isEmpty())
        return QImage();
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.base);
    // The default error_exit ends the process, so it is replaced by a jump.
    err.base.error_exit = onError;
    err.base.output_message = [](j_common_ptr) {};
    QImage image;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return QImage();
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Grayscale input is converted too, giving three bytes per pixel to match Format_RGB888.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    image = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                   QImage::Format_RGB888);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each scanline is decoded straight into the image's own row.
        JSAMPROW row = image.scanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}
