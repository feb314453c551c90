#pragma once

// Reading a video file back in tests, with FFmpeg's own demuxer and decoder (test programs that
// link the video layer).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace testing_support {

/// A video file as a player sees it.
struct Decoded {
  std::string codec;
  glm::ivec2 size{0, 0};
  double seconds = 0;
  std::vector<std::vector<std::uint8_t>> frames;  // RGBA rows from the top
};

// Reads the file back with FFmpeg's own demuxer and decoder, as a player would.
inline Decoded Decode(const std::filesystem::path& path) {
  Decoded out;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return out;
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) {
    avformat_close_input(&format);
    return out;
  }
  AVStream* stream = format->streams[index];
  out.codec = avcodec_get_name(stream->codecpar->codec_id);
  out.size = {stream->codecpar->width, stream->codecpar->height};
  out.seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(codec, stream->codecpar);
  avcodec_open2(codec, decoder, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* toRgba = nullptr;
  auto drain = [&] {
    while (avcodec_receive_frame(codec, frame) == 0) {
      toRgba =
          sws_getCachedContext(toRgba, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                               frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      std::vector<std::uint8_t> rgba(static_cast<std::size_t>(frame->width * frame->height * 4));
      std::uint8_t* rows[1] = {rgba.data()};
      const int stride[1] = {frame->width * 4};
      sws_scale(toRgba, frame->data, frame->linesize, 0, frame->height, rows, stride);
      out.frames.push_back(std::move(rgba));
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index) avcodec_send_packet(codec, packet);
    av_packet_unref(packet);
    drain();
  }
  avcodec_send_packet(codec, nullptr);
  drain();
  sws_freeContext(toRgba);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return out;
}

}  // namespace testing_support
