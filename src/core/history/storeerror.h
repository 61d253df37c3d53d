#pragma once

#include "text/result.h"

namespace qm::history {

// What went wrong with the crawl store.
enum class StoreError
{
    NotOpen,      // no store was opened, or opening it failed
    CannotOpen,   // the file or its folder cannot be opened, or takes no write-ahead log
    Unreadable,   // a read failed: not a database, damaged, locked
    NewerLayout,  // written by a newer version of the program: left untouched
    WriteFailed,  // a write or a layout update failed (and was rolled back)
    NoSuchRun,    // the store holds no run of that number
    NoQueue,      // the run kept no queue to go on from
    NotResumable, // the run cannot go on: finished, classic, or checking what a part cannot
};

template <typename T> using StoreResult = qm::text::Result<T, StoreError>;
using StoreStatus = StoreResult<qm::text::Done>;

} // namespace qm::history
