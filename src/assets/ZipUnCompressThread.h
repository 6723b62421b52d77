#pragma once

#include <atomic>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "assets/ZipUnCompressCB.h"
#include "assets/ZipUtility.h"
#include "engine/Routine.h"

// One unpack on the shared worker pool, started by the constructor; the main thread waits for it
// once per frame. The pool writes the result before it sets the done flag (release), and readers
// take the flag with acquire, so whoever sees it done sees the result.
class ZipUnCompressThread {
public:
    // What one work item of the per-entry unpacker carries.
    struct AsyncStateObj {
        ZipUtility::ZipEntry ZEntry;
        std::shared_ptr<ZipUnCompressCB> UCompress;
        std::string FilePath;
        std::string ZipPath;  // each item opens the archive itself: libzip handles are not shared
        uint64_t Index = 0;
        std::string Password;
    };

    ZipUnCompressThread(std::shared_ptr<std::istream> _inputStream, const std::string& _outputPath,
                        const std::string& _password,
                        std::shared_ptr<ZipUtility::UnzipCallback> _unzipCallback);
    ZipUnCompressThread(std::shared_ptr<const std::string> bytes, const std::string& _outputPath,
                        const std::string& _password,
                        std::shared_ptr<ZipUtility::UnzipCallback> _unzipCallback);
    // Per entry: folders at once, each file as its own work item. Done once every entry is handled
    // (at once for an archive without file entries); the result is true when every entry was
    // unpacked, and unzcb->OnFinished gets it.
    ZipUnCompressThread(const std::string& zipFile, const std::string& _outputPath,
                        std::shared_ptr<ZipUnCompressCB> unzcb, const std::string& _password = "");

    bool isDone() const;
    // The unpack result; false until done.
    bool res() const;
    // Ends in the first frame that finds the work done; holds the work's state, not this object.
    engine::Routine WaitForComplete() const;

    struct State {
        std::atomic<bool> isDone{false};
        bool res = false;
        void publish(bool result) {
            res = result;
            isDone.store(true, std::memory_order_release);
        }
    };

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
