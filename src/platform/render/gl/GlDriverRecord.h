#pragma once
// Which GL driver libraries a context loaded, kept in the per-user cache directory so the next
// start can load them on a worker thread before the window asks for them (WindowRenderer.h).
// Private to the GL backend.
#include <string>
#include <vector>

namespace vt {

// $XDG_CACHE_HOME/vantrel/gl-driver.txt (or under ~/.cache); empty when neither is known.
std::string driverRecordPath();
// The *_dri.so files mapped into this process now.
std::vector<std::string> loadedDriverLibraries();
// One path a line; at most a few lines are read. Empty when the file is missing.
std::vector<std::string> readDriverRecord(const std::string& file);
// Only system libraries that the GL loader would open anyway are ever loaded from the record: an
// absolute path to a regular file named like a driver (*_dri.so), owned by root and writable by
// nobody else, in a directory of the same kind.
bool trustedDriverLibrary(const std::string& path);
// Rewrites the record only when it changed; failures are ignored (it only saves time).
void writeDriverRecord(const std::string& file, const std::vector<std::string>& libraries);

}  // namespace vt
