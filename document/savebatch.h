#pragma once

#include "savefile.h"

#include <memory>

// Saves many files at the cost of a few flushes of the disk instead of one
// a file. Each file is opened and written as a SaveFile alone is; add()
// makes its new content complete without flushing it; flush() puts the new
// bytes of every file added on the disk at once (one flush of each file
// system they are on, where the system reports a failure of it, else each
// file's own), and only then may putInPlace() give each file its target's
// place; finish() flushes the folders whose entries changed. A crash at any
// point leaves each target as it was or whole with its new content, as a
// save of each file alone would; a file whose bytes could not be put on the
// disk fails and is never put in place.
//
// A file added holds open files of the system's until it is put in place or
// goes; many files are best taken in groups of SaveBatchCapacity().
class SaveBatch
{
public:
    SaveBatch();
    ~SaveBatch(); // finish()
    SaveBatch(const SaveBatch &) = delete;
    SaveBatch &operator=(const SaveBatch &) = delete;

    // Makes an open and written file complete, not yet flushed; false with
    // the file's error. The file stays the caller's: it must outlive the
    // steps below, and dropping it instead cancels its write.
    bool add(SaveFile &file);
    // Puts the new bytes of every file added since the last flush on the
    // disk. A file whose bytes could not be put there has failed (its
    // error() tells why).
    void flush();
    // After flush(): puts the file in its target's place, as commit() would;
    // false with the file's error.
    bool putInPlace(SaveFile &file);
    // Puts the folders of the files put in place since the last time on the
    // disk.
    void finish();

private:
    struct Work; // as each platform does it
    std::unique_ptr<Work> m_work;
};

// How many files a batch may hold at once under the process's limit of open
// files.
int SaveBatchCapacity();
