#include "resources/picture.h"

#include <cstdio>

#include "platform/data_file.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/machine.h"

namespace resources {

namespace {

// Where the next output byte goes: one plane at a time, each filled column by column.
struct PlaneWriter {
  int page = 0;
  int plane = 0;
  int row = 0;
  int column = 0;
  uint8_t* memory = nullptr;  // the current plane of the page

  void SelectPlane(int p) {
    plane = p;
    // The plane selection is set once per plane; the bytes then go straight into that plane,
    // as a direct write with only this plane enabled would put them.
    platform::SetMapMask(static_cast<uint8_t>(1 << p));
    memory = platform::Display.planes[page][p];
  }

  bool Complete() const { return plane >= platform::kPlanes; }

  // Stores up to count copies of value (or the next count literal bytes when literal is set)
  // and returns how many were stored before the picture was complete.
  uint32_t Put(const uint8_t* literal, uint8_t value, uint32_t count) {
    uint32_t done = 0;
    while (done < count && !Complete()) {
      const int run = kPictureRows - row;
      const uint32_t take = count - done < static_cast<uint32_t>(run) ? count - done : run;
      uint8_t* dst = memory + row * kPictureByteColumns + column;
      if (literal != nullptr) {
        for (uint32_t i = 0; i < take; ++i) dst[i * kPictureByteColumns] = literal[done + i];
      } else {
        for (uint32_t i = 0; i < take; ++i) dst[i * kPictureByteColumns] = value;
      }
      done += take;
      row += static_cast<int>(take);
      if (row == kPictureRows) {
        row = 0;
        if (++column == kPictureByteColumns) {
          column = 0;
          if (plane + 1 < platform::kPlanes) {
            SelectPlane(plane + 1);
          } else {
            plane = platform::kPlanes;
          }
        }
      }
    }
    return done;
  }
};

uint32_t PacketCount(uint8_t control) {
  const uint32_t k = control & 0x7F;
  return k == 0 ? 65536 : k;
}

}  // namespace

void DecodePicture(int16_t page, const uint8_t* data, uint32_t length) {
  PlaneWriter out;
  out.page = page == 0 ? 0 : 1;
  out.SelectPlane(0);
  uint32_t in = 0;
  while (in < length && !out.Complete()) {
    const uint8_t control = data[in++];
    const uint32_t count = PacketCount(control);
    if (control < 0x80) {
      // A literal run cut short by the end of the data gives what is there.
      const uint32_t available = length - in < count ? length - in : count;
      in += out.Put(data + in, 0, available);
    } else {
      if (in >= length) break;  // the run's byte is missing
      out.Put(nullptr, data[in++], count);
    }
  }
  platform::MarkDisplayChanged();
}

void ResyncGraphState() {
  graph::PutPixel(0, 0, graph::GetPixel(0, 0));
}

void LoadPicture(const std::string& file_name, int16_t page, uint8_t& error) {
  platform::OpenStatus status = platform::OpenStatus::Missing;
  FILE* f = platform::OpenRegularFile(file_name, status);
  if (f == nullptr) {
    error = 1;
    return;
  }
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  // A file shorter than its header holds no readable picture data.
  if (size < static_cast<long>(kPictureHeaderBytes) ||
      std::fseek(f, kPictureHeaderBytes, SEEK_SET) != 0) {
    std::fclose(f);
    error = 2;
    return;
  }
  const uint32_t length = static_cast<uint32_t>(size) - kPictureHeaderBytes;
  // Data of 64 KiB or more cannot be held in one block: it counts as not fitting, rather than
  // being cut to its low 16 bits and decoded as a fragment.
  if (length >= kPictureDataLimit || length >= platform::HeapLargest()) {
    std::fclose(f);
    error = 7;
    return;
  }
  uint8_t* block = nullptr;
  if (length > 0) {
    block = static_cast<uint8_t*>(platform::HeapTake(length));
    if (block == nullptr) {
      std::fclose(f);
      error = 7;
      return;
    }
    if (std::fread(block, 1, length, f) != length) {
      platform::HeapGive(block, length);
      std::fclose(f);
      error = 2;
      return;
    }
  }
  std::fclose(f);
  error = 0;
  DecodePicture(page, block, length);
  ResyncGraphState();
  if (block != nullptr) platform::HeapGive(block, length);
}

}  // namespace resources
