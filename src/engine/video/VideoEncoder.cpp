/*
 * Encodes RGBA frames to H.264 in an MP4 file on a worker thread. AddFrame copies a frame into a
 * short queue, and Work takes it out, converts it to YUV and writes the packets the codec has
 * ready. Start opens everything before the worker exists; from then until the join only the worker
 * uses the codec, scaler and muxer. Finish joins the worker, drains the codec on the calling
 * thread, writes the trailer and renames the part file. The first failure is kept in the shared
 * state, stops further frames from being taken and is returned by Finish.
 */
#include "engine/video/VideoEncoder.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "engine/core/Log.h"

namespace engine {
namespace {

// Enough to keep the worker busy while the caller draws the next frame; each queued frame of a
// 1280×720 clip is 3.5 MiB, so the queue is kept short.
constexpr std::size_t kMaxQueuedFrames = 4;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

void QuietLibraries() {
  // The encoders log their settings at information level on standard error; only real trouble
  // belongs in the game's output.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// Appends to the whole name, so clip.mp4 becomes clip.mp4.part in the same folder, and the final
// step is a plain rename.
std::filesystem::path PartPath(const std::filesystem::path& path) {
  std::filesystem::path part = path;
  part += ".part";
  return part;
}

}  // namespace

// Everything the two threads share, plus the FFmpeg objects. The FFmpeg pointers have no lock of
// their own: they belong to the thread that runs Start, then to the worker, and after the join to
// the thread that joined it.
struct VideoEncoder::State {
  std::filesystem::path path;
  std::filesystem::path partPath;
  glm::ivec2 inputSize{0, 0};
  glm::ivec2 encodedSize{0, 0};

  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::int64_t nextPts = 0;

  // Guards queue, spare, ending, abandon and failure while the worker runs.
  std::mutex mutex;
  // Signals both ways: frames or a stop for the worker, room or a failure for the caller. Both
  // sides wait on it, so it is signalled with notify_all.
  std::condition_variable changed;
  std::deque<std::vector<std::uint8_t>> queue;
  std::vector<std::vector<std::uint8_t>> spare;  // emptied frames, reused so a clip allocates a few buffers
  // Ending lets the worker finish the queue first; abandon makes it leave with frames still
  // queued.
  bool ending = false;
  bool abandon = false;
  bool finished = false;
  std::string failure;  // the first thing that went wrong, empty while all is well
  std::atomic<int> encoded{0};
  std::thread worker;

  // The worker has to be joined before Close, since it may be in the middle of a frame with the
  // codec and scaler. Finish has already joined it when it ran, and after a failed Start there is
  // none.
  ~State() {
    if (worker.joinable()) {
      {
        std::lock_guard lock(mutex);
        abandon = true;
      }
      changed.notify_all();
      worker.join();
    }
    Close();
    // The file is closed by now, so it can be removed. If it was never created, the error is
    // ignored.
    if (!finished && !partPath.empty()) {
      std::error_code ignored;
      std::filesystem::remove(partPath, ignored);
    }
  }

  // Works on a half-built state and may run twice, from Finish and again from the destructor,
  // because the released pointers are null afterwards. The output is closed first, as its handle
  // is stored inside format; stream is owned by format and goes with it.
  void Close() {
    if (format != nullptr && format->pb != nullptr) avio_closep(&format->pb);
    avformat_free_context(format);
    format = nullptr;
    avcodec_free_context(&codec);
    sws_freeContext(scaler);
    scaler = nullptr;
    av_frame_free(&frame);
    av_packet_free(&packet);
  }

  Result<void> Fail(const std::string& what) { return Error{path.string() + ": " + what}; }

  // May return at any step with only some objects allocated; the destructor releases whatever is
  // there.
  Result<void> Start(const VideoSettings& settings) {
    if (settings.size.x < 2 || settings.size.y < 2 || settings.framesPerSecond < 1) {
      return Fail("a video needs at least 2x2 pixels and 1 frame a second, not " + std::to_string(settings.size.x) +
                  "x" + std::to_string(settings.size.y) + " at " + std::to_string(settings.framesPerSecond));
    }
    inputSize = settings.size;
    // 4:2:0 colour needs even sizes; an odd last column or row is left out rather than stretched.
    encodedSize = {settings.size.x & ~1, settings.size.y & ~1};

    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (h264 == nullptr) h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (h264 == nullptr) return Fail("this system's libavcodec has no H.264 encoder");

    // The container is named outright because the path ends in .part, which tells the muxer
    // nothing about the format.
    int code = avformat_alloc_output_context2(&format, nullptr, "mp4", partPath.c_str());
    if (code < 0 || format == nullptr) return Fail("cannot set up an MP4 file: " + AvError(code));
    stream = avformat_new_stream(format, nullptr);
    codec = avcodec_alloc_context3(h264);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (stream == nullptr || codec == nullptr || frame == nullptr || packet == nullptr) return Fail("out of memory");

    codec->width = encodedSize.x;
    codec->height = encodedSize.y;
    // One tick is one frame, so a frame's timestamp is simply its index.
    codec->time_base = AVRational{1, settings.framesPerSecond};
    codec->framerate = AVRational{settings.framesPerSecond, 1};
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->gop_size = settings.framesPerSecond * 2;  // a key frame every 2 s keeps seeking quick
    // What the scaler below produces, said in the file so players convert back the same way.
    codec->colorspace = AVCOL_SPC_SMPTE170M;
    codec->color_range = AVCOL_RANGE_MPEG;
    // MP4 keeps the codec's parameter sets in the file header rather than in the stream. The flag
    // must be set before the codec is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (std::string(h264->name) == "libx264") {
      // Fast to encode on a phone-class CPU while the game runs; crf 20 keeps flying balls sharp.
      av_opt_set(codec->priv_data, "preset", "veryfast", 0);
      av_opt_set(codec->priv_data, "crf", "20", 0);
    }
    if ((code = avcodec_open2(codec, h264, nullptr)) < 0)
      return Fail("cannot open the H.264 encoder: " + AvError(code));
    // Copied only after opening, when the encoder has filled in its header data.
    if ((code = avcodec_parameters_from_context(stream->codecpar, codec)) < 0) return Fail(AvError(code));
    // Only a request: writing the header may change the stream's time base, which is why Encode
    // rescales each packet.
    stream->time_base = codec->time_base;

    frame->format = codec->pix_fmt;
    frame->width = encodedSize.x;
    frame->height = encodedSize.y;
    // Allocates by the format and size set just above, so those must come first.
    if ((code = av_frame_get_buffer(frame, 0)) < 0) return Fail("out of memory: " + AvError(code));
    scaler = sws_getContext(encodedSize.x, encodedSize.y, AV_PIX_FMT_RGBA, encodedSize.x, encodedSize.y,
                            AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler == nullptr) return Fail("cannot convert RGBA to YUV 4:2:0");

    if ((code = avio_open(&format->pb, partPath.c_str(), AVIO_FLAG_WRITE)) < 0) {
      return Fail("cannot write " + partPath.string() + ": " + AvError(code));
    }
    if ((code = avformat_write_header(format, nullptr)) < 0)
      return Fail("cannot write the MP4 header: " + AvError(code));
    // Started last, so the worker finds everything ready and no earlier error return leaves a
    // thread running.
    worker = std::thread([this] { Work(); });
    return {};
  }

  // Hands the encoder one frame (or null to drain it) and writes every packet it has ready.
  bool Encode(const AVFrame* input) {
    int code = avcodec_send_frame(codec, input);
    if (code < 0) return Record("encoding failed: " + AvError(code));
    for (;;) {
      code = avcodec_receive_packet(codec, packet);
      // EAGAIN means the codec wants another frame before it gives more; EOF means a drain is
      // complete. Both are normal ends.
      if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
      if (code < 0) return Record("encoding failed: " + AvError(code));
      // From frame ticks to the stream's own ticks: at 30 frames a second and a stream base of
      // 1/15360, frame 1 lands at 512.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      code = av_interleaved_write_frame(format, packet);  // takes the packet's data
      if (code < 0) return Record("cannot write " + partPath.string() + ": " + AvError(code));
    }
  }

  bool EncodePixels(const std::vector<std::uint8_t>& rgba) {
    // The codec may still hold a reference to the previous picture's buffer. This switches to a
    // fresh buffer in that case, so scaling does not overwrite a picture still in use.
    const int code = av_frame_make_writable(frame);
    if (code < 0) return Record("out of memory: " + AvError(code));
    const std::uint8_t* rows[1] = {rgba.data()};
    const int stride[1] = {inputSize.x * 4};  // the whole input row, so an odd last column is skipped
    // Reads only encodedSize.y rows, which leaves out an odd last row.
    sws_scale(scaler, rows, stride, 0, encodedSize.y, frame->data, frame->linesize);
    frame->pts = nextPts++;
    return Encode(frame);
  }

  // Keeps the first failure, as later ones tend to follow from it, and returns false so that
  // callers can return its result directly. It takes the mutex, so it must not be called with the
  // mutex held.
  bool Record(const std::string& what) {
    std::lock_guard lock(mutex);
    if (failure.empty()) failure = what;
    return false;
  }

  void Work() {
    for (;;) {
      std::vector<std::uint8_t> pixels;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return abandon || ending || !queue.empty(); });
        // With ending set, the loop goes on until the queue is empty, so frames already accepted
        // are still encoded.
        if (abandon || (queue.empty() && ending)) break;
        pixels = std::move(queue.front());
        queue.pop_front();
      }
      changed.notify_all();  // room in the queue
      // Runs without the lock, so the caller can queue the next frame meanwhile.
      const bool ok = EncodePixels(pixels);
      {
        std::lock_guard lock(mutex);
        spare.push_back(std::move(pixels));
      }
      if (ok) {
        encoded.fetch_add(1, std::memory_order_relaxed);
      } else {
        {
          std::lock_guard lock(mutex);
          // These frames can no longer be used. No new ones follow, because AddFrame checks
          // failure under the same mutex before it queues.
          queue.clear();
        }
        changed.notify_all();  // a caller waiting for room gives up
      }
    }
  }
};

VideoEncoder::VideoEncoder(std::unique_ptr<State> state) : _state(std::move(state)) {}
VideoEncoder::~VideoEncoder() = default;

Result<std::unique_ptr<VideoEncoder>> VideoEncoder::Open(const std::filesystem::path& path,
                                                         const VideoSettings& settings) {
  QuietLibraries();
  auto state = std::make_unique<State>();
  state->path = path;
  state->partPath = PartPath(path);
  // On an error the state is destroyed here, which also removes a part file that was already
  // created.
  if (Result<void> started = state->Start(settings); !started) return Error{started.error()};
  return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(state)));
}

void VideoEncoder::AddFrame(std::span<const std::uint8_t> rgbaTopDown) {
  State& s = *_state;
  const std::size_t expected = static_cast<std::size_t>(s.inputSize.x) * static_cast<std::size_t>(s.inputSize.y) * 4;
  std::unique_lock lock(s.mutex);
  // After Finish or a failure, frames are dropped without a message.
  if (s.ending || !s.failure.empty()) return;
  if (rgbaTopDown.size() != expected) {
    s.failure = "a frame of " + std::to_string(rgbaTopDown.size()) + " bytes, not the " + std::to_string(expected) +
                " bytes" + " of " + std::to_string(s.inputSize.x) + "x" + std::to_string(s.inputSize.y) + " RGBA";
    Log::Error("Video " + s.path.string() + ": " + s.failure);
    return;
  }
  // Also wakes on a failure, since the wait for room could otherwise outlast an encoder that has
  // stopped.
  s.changed.wait(lock, [&s] { return s.queue.size() < kMaxQueuedFrames || !s.failure.empty(); });
  if (!s.failure.empty()) return;
  std::vector<std::uint8_t> copy;
  if (!s.spare.empty()) {
    copy = std::move(s.spare.back());
    s.spare.pop_back();
  }
  // Reuses the spare buffer's capacity; a frame of the same size needs no new allocation.
  copy.assign(rgbaTopDown.begin(), rgbaTopDown.end());
  s.queue.push_back(std::move(copy));
  lock.unlock();
  s.changed.notify_all();
}

Result<void> VideoEncoder::Finish() {
  State& s = *_state;
  // The thread is joinable only until the first Finish has joined it, so a second call ends here.
  if (!s.worker.joinable()) return Error{s.path.string() + ": already finished"};
  {
    std::lock_guard lock(s.mutex);
    s.ending = true;
  }
  s.changed.notify_all();
  s.worker.join();
  // The null frame brings out pictures the codec was holding back; they must be written before the
  // trailer, which completes the MP4 index. After the join no other thread touches the codec.
  if (s.failure.empty() && s.Encode(nullptr)) {
    if (const int code = av_write_trailer(s.format); code < 0) s.Record("cannot end the MP4 file: " + AvError(code));
  }
  s.Close();  // also flushes and closes the file
  if (s.failure.empty()) {
    std::error_code error;
    // Replaces an existing file of that name. If it fails, finished stays false and the destructor
    // removes the part file.
    std::filesystem::rename(s.partPath, s.path, error);
    if (error) s.failure = "cannot name the finished file: " + error.message();
  }
  if (!s.failure.empty()) return Error{s.path.string() + ": " + s.failure};
  s.finished = true;
  return {};
}

// Relaxed order is enough because the count stands alone and no other data is read on the strength
// of it.
int VideoEncoder::framesEncoded() const { return _state->encoded.load(std::memory_order_relaxed); }
const std::filesystem::path& VideoEncoder::path() const { return _state->path; }

}  // namespace engine
