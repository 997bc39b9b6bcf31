#pragma once
// A file system over the real station files whose writers fail the way a full or vanished disk
// does: for tests that check a failed save leaves the previous file whole.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.hpp"
#include "platform/errors.hpp"

namespace loxe::testing {

// A file system that lets a writer fail the way a full or vanished disk does.
enum class Failure { write, close };

class FailingOutput final : public platform::OutputFile {
 public:
  FailingOutput(std::unique_ptr<platform::OutputFile> real, platform::ErrorChannel& errors, Failure how,
                std::filesystem::path directory)
      : real_(std::move(real)), errors_(errors), how_(how), directory_(std::move(directory)) {}

  void write(std::string_view text) override {
    // Half-way through the file the disk gives up for good.
    if (how_ == Failure::write && ++writes_ >= 30) {
      errors_.raise(platform::error::kDeviceIo);
      return;
    }
    real_->write(text);
  }

  bool close() override {
    if (how_ != Failure::close) return real_->close();
    // The station directory vanishes (a removed disk) just as the new file would replace the old.
    const std::filesystem::path away = directory_.string() + "-away";
    std::filesystem::rename(directory_, away);
    const bool closed = real_->close();
    std::filesystem::rename(away, directory_);
    return closed;
  }

 private:
  std::unique_ptr<platform::OutputFile> real_;
  platform::ErrorChannel& errors_;
  Failure how_;
  std::filesystem::path directory_;
  int writes_ = 0;
};

class FailingFiles final : public platform::FileSystem {
 public:
  FailingFiles(platform::FileSystem& real, platform::ErrorChannel& errors, Failure how, std::filesystem::path directory)
      : real_(real), errors_(errors), how_(how), directory_(std::move(directory)) {}
  std::unique_ptr<platform::InputFile> open_read(std::string_view name) override { return real_.open_read(name); }
  std::unique_ptr<platform::OutputFile> open_write(std::string_view name) override {
    auto file = real_.open_write(name);
    if (!file) return nullptr;
    return std::make_unique<FailingOutput>(std::move(file), errors_, how_, directory_);
  }
  std::unique_ptr<platform::OutputFile> open_append(std::string_view name) override { return real_.open_append(name); }
  bool exists(std::string_view name) override { return real_.exists(name); }
  std::vector<std::string> list(std::string_view pattern) override { return real_.list(pattern); }

 private:
  platform::FileSystem& real_;
  platform::ErrorChannel& errors_;
  Failure how_;
  std::filesystem::path directory_;
};

}  // namespace loxe::testing
