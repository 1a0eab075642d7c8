/*
 * Turns raw samples of any supported type into doubles. convert picks the copying loop for the
 * sample kind, and convertFlipped calls it row by row to reverse the order of the rows, with bytes
 * giving the row length in the source. The samples must already be in the machine's byte order, as
 * their bytes are copied unchanged.
 */
#include "stack/framesource.h"

#include <cstdint>
#include <cstring>

namespace {
template <typename T> void convertAs(const void* src, qint64 n, double* dst)
{
    // Through memcpy: a strip buffer need not be aligned for T.
    const auto* p = static_cast<const unsigned char*>(src);
    for (qint64 i = 0; i < n; ++i) {
        T v;
        std::memcpy(&v, p + i * qint64(sizeof(T)), sizeof(T));
        // Integers beyond 2^53 are rounded to the nearest double a 64-bit sample can take.
        dst[i] = static_cast<double>(v);
    }
}
} // namespace

int FrameSource::bytes(Sample s)
{
    switch (s) {
    case Sample::U8:
    case Sample::I8:
        return 1;
    case Sample::U16:
    case Sample::I16:
        return 2;
    case Sample::U32:
    case Sample::I32:
    case Sample::F32:
        return 4;
    case Sample::U64:
    case Sample::I64:
    case Sample::F64:
        return 8;
    }
    return 1;
}

void FrameSource::convert(Sample s, const void* src, qint64 n, double* dst)
{
    switch (s) {
    case Sample::U8:
        return convertAs<std::uint8_t>(src, n, dst);
    case Sample::I8:
        return convertAs<std::int8_t>(src, n, dst);
    case Sample::U16:
        return convertAs<std::uint16_t>(src, n, dst);
    case Sample::I16:
        return convertAs<std::int16_t>(src, n, dst);
    case Sample::U32:
        return convertAs<std::uint32_t>(src, n, dst);
    case Sample::I32:
        return convertAs<std::int32_t>(src, n, dst);
    case Sample::U64:
        return convertAs<std::uint64_t>(src, n, dst);
    case Sample::I64:
        return convertAs<std::int64_t>(src, n, dst);
    case Sample::F32:
        return convertAs<float>(src, n, dst);
    case Sample::F64:
        return convertAs<double>(src, n, dst);
    }
}

void FrameSource::convertFlipped(Sample s, const void* src, int w, int h, double* dst)
{
    const auto* p = static_cast<const unsigned char*>(src);
    // 64-bit arithmetic, so that offsets in large images don't overflow int. With w = 4 and h = 3,
    // source row 0 goes to dst + 8 and row 2 to dst + 0; within a row the order stays.
    const qint64 rowBytes = qint64(w) * bytes(s);
    for (int r = 0; r < h; ++r)
        convert(s, p + r * rowBytes, w, dst + qint64(h - 1 - r) * w);
}
