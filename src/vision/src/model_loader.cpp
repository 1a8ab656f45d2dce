/*
 * Loads a model on a separate thread and lets callers poll or block for it. ModelLoader owns the
 * interpreter; ModelSource keeps a plain pointer, either set beforehand or fetched from its
 * loader. A failed load is logged and seen as null, and it is not retried.
 */
#include "vision/utils/model_loader.h"

#include <chrono>

#include "vision/runtime.h"
#include "vision/utils/model_files.h"

namespace vision {

ModelLoader::ModelLoader(std::string key) {
  future_ = std::async(std::launch::async,
                       [key = std::move(key)]() -> std::unique_ptr<tflite::Interpreter> {
                         try {
                           return loadModel(key);
                         } catch (const std::exception& e) {
                           log(std::string("Error while creating interpreter: ") + e.what());
                           return nullptr;
                         }
                       });
}

bool ModelLoader::finished() {
  if (done_) return true;
  if (future_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  // A future gives its value only once, so done_ guards every later call. It is also set after a
  // failed load, which makes finished() true while poll() returns null.
  interpreter_ = future_.get();
  done_ = true;
  return true;
}

tflite::Interpreter* ModelLoader::poll() { return finished() ? interpreter_.get() : nullptr; }

tflite::Interpreter* ModelLoader::wait() {
  if (!done_) {
    interpreter_ = future_.get();
    done_ = true;
  }
  return interpreter_.get();
}

tflite::Interpreter* ModelSource::poll() {
  if (!interpreter_ && loader_) interpreter_ = loader_->poll();
  return interpreter_;
}

tflite::Interpreter* ModelSource::wait() {
  if (!interpreter_ && loader_) interpreter_ = loader_->wait();
  return interpreter_;
}

bool ModelSource::loading() { return loader_ && !loader_->finished(); }

}  // namespace vision
