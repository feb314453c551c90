/*
 * Turns a Buffer of interleaved float samples into a WAV or Ogg Vorbis file. Both writers build
 * the complete file in memory and hand it to WriteAll, so an encoder that refuses its settings
 * leaves the disk untouched. The Ogg path runs in stages: samples go to the encoder in chunks,
 * come back as packets, and the packets are gathered into pages that are appended to the output.
 */
#include "AudioFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace sounds {
namespace {

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  // Lowest byte first, as WAV requires, whatever the byte order of the machine: 0x12345678 becomes
  // 78 56 34 12.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

bool WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "sound_synth: cannot write %s\n", path.c_str());
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close comes first in the condition so that it happens even after a short write. It also
  // counts towards success, because buffered bytes may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WriteWav(const std::filesystem::path& path, const Buffer& buffer) {
  const auto dataBytes = static_cast<std::uint32_t>(buffer.samples.size() * 2);
  std::vector<std::uint8_t> b;
  b.reserve(44 + dataBytes);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own eight leading bytes: the 44-byte header less 8, plus the
  // samples.
  Put32(b, 36 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, static_cast<std::uint16_t>(buffer.channels));
  Put32(b, static_cast<std::uint32_t>(buffer.sampleRate));
  // Bytes per second, then bytes per frame: 176400 and 4 for 44100 Hz stereo.
  Put32(b, static_cast<std::uint32_t>(buffer.sampleRate * buffer.channels * 2));
  Put16(b, static_cast<std::uint16_t>(buffer.channels * 2));
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, dataBytes);
  for (float s : buffer.samples) {
    // Without the clamp a sample of 1.2 would become 39320, which does not fit in 16 bits. Scaling
    // by 32767 keeps both signs symmetric, so −1 becomes −32767.
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    Put16(b, static_cast<std::uint16_t>(v));
  }
  return WriteAll(path, b);
}

bool WriteOgg(const std::filesystem::path& path, const Buffer& buffer, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, buffer.channels, buffer.sampleRate, quality) != 0) {
    // Only the info structure exists at this point, so it is all that has to be released.
    vorbis_info_clear(&info);
    std::fprintf(stderr, "sound_synth: vorbis refuses %d channels at %d Hz\n", buffer.channels, buffer.sampleRate);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "tumble sound_synth");
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x54554d42);  // fixed serial: reproducible output

  std::vector<std::uint8_t> out;
  // A page points into memory owned by the stream, so its bytes are copied before the next call on
  // the stream.
  auto append = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // Flushing forces the header packets out now, since Vorbis audio has to begin on a fresh page.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) append(page);

  const std::size_t frames = buffer.frames();
  constexpr std::size_t kChunk = 4096;
  std::size_t pos = 0;
  for (bool ended = false; !ended;) {
    // 10000 frames go in as 4096, 4096 and 1808; the next pass finds 0 and ends the stream. An
    // empty buffer ends on the first pass.
    const std::size_t n = std::min(kChunk, frames - pos);
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
      ended = true;
    } else {
      float** channels = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i) {
        for (int c = 0; c < buffer.channels; ++c) {
          // The encoder wants one array per channel, so the frames are taken apart: in stereo,
          // frame 5 on the right is sample 11.
          channels[c][i] = buffer.samples[(pos + i) * buffer.channels + c];
        }
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      pos += n;
    }
    // A chunk may complete no block or several, so the encoder is drained after each one. The pass
    // after the end mark brings out the last blocks.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) append(page);
      }
    }
  }
  while (ogg_stream_flush(&stream, &page) != 0) append(page);

  // Released in reverse order of set-up, because the block depends on the encoder state and that
  // on the info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return WriteAll(path, out);
}

}  // namespace sounds
