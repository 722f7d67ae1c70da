// Saving a file under a name that may already be taken: the name shows
// either its old content or all of the new, the file keeps what it had
// (permissions, owner, its other names), and a run stopped at any moment
// leaves no temporary file behind.
//
// What a save does, in order:
// - A name holding a NUL character, an empty name or one ending in "/" is
//   refused; nothing is touched.
// - A free name: the complete file is made unnamed in the folder (O_TMPFILE)
//   and linked in under the name, which succeeds only while the name is
//   still free. The new file has the usual permissions (0666 less the umask,
//   or the folder's default ACL).
// - A taken name is followed through symbolic links the way the system opens
//   the name (so the protected-symlinks rule of shared folders holds); a link
//   that leads nowhere is itself replaced. Anything but a regular file at the
//   end is refused, and so is a file the user could not write himself
//   (faccessat W_OK with the effective ids, as `echo > file` would find).
// - The replacement is made beside the file it replaces, given its
//   permission bits and its owner and group (fchown, which needs privileges
//   when the owner is someone else), and renamed over it: atomic.
// - Where that would change the file, it is written in place instead, as
//   `echo > file` does: a file with other hard links (a rename would leave
//   them on the old content), one whose owner or group cannot be given to
//   the replacement, or one whose folder takes no new file or refuses the
//   rename (a read-only folder, another user's file in a sticky folder).
//   The space is reserved first, so a full disk refuses before anything is
//   overwritten; a run killed while writing in place can leave the file part
//   old, part new.
// - A temporary name exists only between linking the complete replacement
//   and the rename, inside one critical section: SIGTERM, SIGINT and SIGHUP
//   wait for it and for the saves a writer thread holds
//   (finishSavesOnTermination), and a helper process, started by
//   the first such section and living as long as the run, removes a
//   temporary left by SIGKILL. Temporary names
//   are "." NAME "." and six letters, NAME cut so the whole stays within
//   NAME_MAX (255 bytes) however long the target's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace output {

// Why a save failed: the step and its subject ("Cannot replace a.png"), and
// the reason (the system's text, or one of the refusals above).
struct SaveFailure {
  std::string step;
  std::string reason;
  std::string text() const { return step + ": " + reason; }
};

// Pictures can be made again; configuration files are flushed to the disk
// (the file before the rename, the folder after it).
enum class Durability { Cached, Flushed };

// A save in two steps, for a writer that overlaps the steps of successive
// files. prepareReplacement makes the complete new file, unnamed, in the
// name's folder where the system allows it; putReplacement (with the same
// bytes) puts it in place, or says why not. Only the put changes the name,
// so files put in the order they were handed over appear in that order
// however their preparing overlapped. A prepared replacement that is never
// put vanishes with its descriptor.
struct Replacement {
  std::string path;
  int fd = -1;        // the unnamed new file, open; -1 when there is none
  int openError = 0;  // why there is none (0: not tried)
  int writeError = 0;
};
Replacement prepareReplacement(std::string path, const void* data, std::size_t size);
std::optional<SaveFailure> putReplacement(Replacement& replacement, const void* data, std::size_t size,
                                          Durability durability = Durability::Cached);

std::optional<SaveFailure> saveFile(const std::string& path, const void* data, std::size_t size,
                                    Durability durability = Durability::Cached);

// The same as writes that report one text ("Cannot write a.png: reason").
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* error = nullptr);
bool putReplacement(Replacement& replacement, const void* data, std::size_t size, std::string* error);

// True when the name holds a NUL character, which the system would take as
// its end: such a name is refused, never cut.
bool holdsNul(std::string_view name);
// The name as messages show it, a NUL as "\0".
std::string shownName(std::string_view name);

// Makes SIGTERM, SIGINT and SIGHUP (those not ignored) wait for a save in
// its critical section, and for the saves a writer has queued, and then end
// the process by that signal as before; outside them they end it at once,
// as without a handler. Call once at the start of main. The handlers are
// installed by the first critical section or queued save, not here: a save
// of a new name on the calling thread needs none (its file has no name
// until it is complete), so a run of such saves changes no disposition.
void finishSavesOnTermination();

// For a writer that puts saves in place on a thread of its own: holdStops()
// when its queue gains a save while it held none, releaseStops() once it
// has put the last; a stop signal that came in between ends the run then.
// While stopWaiting(), it takes no more saves, so the queue runs dry.
void holdStops();
void releaseStops();
bool stopWaiting();

}  // namespace output
