// Whole requests of the command language through a controller whose prompts
// are answered OK (Cancel for a third of the inputs), with the file session's
// commands (configuration files, message files, numbering). Every file a command names is redirected into a
// scratch folder, emptied of what each input wrote before the next (the
// extension kept, so each picture kind is written and a file written by one
// command can be read by another), so the target never touches the caller's
// files. Names beginning "fifo", "zero" and "huge" read a FIFO without a
// writer, /dev/zero and a file past every size limit, made once and never
// written: each must be refused at once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/controller.h"
#include "automation/file_session.h"
#include "automation/interpreter.h"
#include "fuzz_support.h"
#include "support/fake_services.h"

namespace {

std::string sandboxed(const std::string& name) {
  const auto dot = name.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  if (ext.size() > 5 || ext.find('/') != std::string::npos) ext.clear();
  return fuzzsupport::scratchFolder() + "/file" + ext;
}

// The files a reading command may name that no sandbox file stands for: a
// FIFO without a writer, a device that never ends, a file past every limit.
// A name beginning "fifo", "zero" or "huge" reads one of them (never written).
std::string sandboxedForReading(const std::string& name) {
  const std::string base = name.substr(name.find_last_of('/') + 1);
  if (base.rfind("fifo", 0) == 0) return fuzzsupport::scratchFolder() + "/fifo";
  if (base.rfind("zero", 0) == 0) return "/dev/zero";
  if (base.rfind("huge", 0) == 0) return fuzzsupport::scratchFolder() + "/huge";
  return sandboxed(name);
}

constexpr off_t kHugeBytes = off_t{80} << 20;  // larger than any input may be

// Empties the scratch folder of what the last input wrote. The FIFO and the
// huge file are never written, so they stay, and are made only when missing
// (for the first input).
void clearScratchFolder() {
  const std::string folder = fuzzsupport::scratchFolder();
  bool haveFifo = false;
  bool haveHuge = false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    std::error_code kindEc;
    if (name == "fifo" && entry.is_fifo(kindEc)) {
      haveFifo = true;
      continue;
    }
    if (name == "huge" && entry.is_regular_file(kindEc) &&
        entry.file_size(kindEc) == static_cast<std::uintmax_t>(kHugeBytes)) {
      haveHuge = true;
      continue;
    }
    std::filesystem::remove(entry.path(), ec);
  }
  if (!haveFifo) ::mkfifo((folder + "/fifo").c_str(), 0600);
  if (!haveHuge) {
    const int fd = ::open((folder + "/huge").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd >= 0) {
      // Sparse: costs nothing.
      if (::ftruncate(fd, kHugeBytes) != 0) std::abort();
      ::close(fd);
    }
  }
}

class FakeRaster : public app::RasterService {
 public:
  std::vector<std::uint8_t> encode(const render::Picture& picture, app::PictureFileKind, int, int) override {
    if (picture.empty()) return {};
    return {'R', 'A', 'S', 'T'};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string request(reinterpret_cast<const char*>(data), size);
  clearScratchFolder();

  testsupport::FakeMessages messages;
  testsupport::FakeClipboard clipboard;
  testsupport::FakePrinter printer;
  FakeRaster raster;
  clipboard.textContent = "CLIPBOARD 0123";
  // A third of the inputs (by their hash, so a finding replays) meet a user
  // who cancels every prompt.
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : request) hash = (hash ^ c) * 16777619u;
  if (hash % 3 == 0) messages.answers.assign(256, app::MessageAnswer::Cancel);
  app::Controller controller{app::PlatformServices{&messages, &clipboard, &printer, nullptr, &raster}};
  automation::Interpreter interpreter(controller);
  automation::FileSession files(controller);
  files.registerCommands(interpreter);
  controller.InitialiseSettings();

  // Keep the commands' own parsing; only the file they name moves.
  interpreter.addFileCommand("[SAVEBARCODE(", 15, [&controller](const std::string& name) {
    controller.setImageFileName(sandboxed(name));
    if (!controller.saveAvailable()) return true;
    controller.savePictureTo(controller.imageFileName());
    return false;
  });
  interpreter.addKeyword("[SAVEBARCODE]", [&controller] {
    if (!controller.saveAvailable()) return true;
    if (!controller.imageFileName().empty()) controller.setImageFileName(sandboxed(controller.imageFileName()));
    controller.savePictureTo(controller.imageFileName());
    return false;
  });
  interpreter.addFileCommand("[SAVECONFIG(", 14, [&](const std::string& name) {
    controller.setConfigFileName(sandboxed(name));
    files.WriteConfiguration(controller.configFileName());
    return false;
  });
  interpreter.addFileCommand("[OPENCONFIG(", 14, [&](const std::string& name) {
    controller.setConfigFileName(sandboxedForReading(name));
    files.ReadConfiguration(controller.configFileName());
    return false;
  });
  interpreter.addFileCommand("[OPENMSGFILE(", 15, [&](const std::string& name) {
    files.sequence.file.MessageFileName = sandboxedForReading(name);
    files.OpenMessageFile(files.sequence.file.MessageFileName);
    return false;
  });
  interpreter.addFileCommand("[READMSGFILE(", 15, [&](const std::string& name) {
    files.sequence.file.MessageSourceName = sandboxedForReading(name);
    files.ReadMessageFromFile(files.sequence.file.MessageSourceName);
    return false;
  });

  interpreter.ExecuteCommands(request);
  // A second request on the same state, as a conversation sends them.
  interpreter.ExecuteCommands("[BUILD/COPY][NEXT]");
  return 0;
}
