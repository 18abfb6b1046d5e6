#pragma once

namespace platform {

// Whether a save waits until its data is on disk before the rename (on by default). Only the
// fuzz targets turn it off, so that they save thousands of times a second; the program never.
void setAtomicWritesSync(bool sync);

}  // namespace platform
