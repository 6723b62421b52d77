/*
 * Runs zip unpacking on the shared worker pool and publishes one result through a shared state.
 * The stream and byte constructors post the whole archive as a single job, while the path
 * constructor walks the directory on the calling thread, makes the folders there and posts one job
 * per file. Those jobs share a PerEntryRun, whose counter lets the last finisher call OnFinished
 * and publish. Jobs and waiters hold the shared state, so they do not need the object that started
 * them.
 */
#include "assets/ZipUnCompressThread.h"

#include <zip.h>

#include <filesystem>
#include <mutex>

#include "assets/WorkerPool.h"
#include "engine/Debug.h"

namespace fs = std::filesystem;
using engine::Debug;

namespace {

// The state is taken by value so that the coroutine frame keeps it alive while suspended.
engine::Routine waitDone(std::shared_ptr<ZipUnCompressThread::State> state) {
    // A named wait: g++ 12 destroys a braced temporary awaited in place twice.
    engine::WaitUntil done{[state] { return state->isDone.load(std::memory_order_acquire); }};
    co_await done;
}

// The shared part of a per-entry unpack: the entries still open and whether one failed.
struct PerEntryRun {
    std::shared_ptr<ZipUnCompressThread::State> state;
    std::shared_ptr<ZipUnCompressCB> callback;
    std::atomic<int> pending{1};  // 1 held by the constructor until every item is queued
    std::atomic<bool> failed{false};
    std::mutex callbackMutex;  // callbacks are not required to be thread-safe

    // Called by pool threads for files and by the constructor's thread for folders, hence the
    // lock.
    void posted(const ZipUtility::ZipEntry& entry) {
        std::lock_guard lock(callbackMutex);
        if (callback) callback->OnPostUnzip(entry);
    }
    // Drops one hold; whoever drops the last reports. With three files pending rises from 1 to 4,
    // and the fourth call sees the old value 1 and goes on. OnFinished runs before publish, so a
    // waiter that sees the flag also finds the callback finished.
    void finishOne() {
        if (pending.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        const bool result = !failed.load();
        if (callback) {
            std::lock_guard lock(callbackMutex);
            callback->OnFinished(result);
        }
        state->publish(result);
    }
};

void unpackEntry(const std::shared_ptr<PerEntryRun>& run, const ZipUnCompressThread::AsyncStateObj& item) {
    std::string error;
    int code = 0;
    zip_t* archive = zip_open(item.ZipPath.c_str(), ZIP_RDONLY, &code);
    bool ok = archive != nullptr;
    if (!archive) {
        // A failed open leaves no handle to ask, so the text is made from the code and copied
        // before the error is released.
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = zip_error_strerror(&ze);
        zip_error_fini(&ze);
    } else {
        if (!item.Password.empty()) zip_set_default_password(archive, item.Password.c_str());
        ok = ZipUtility::CopyEntry(archive, item.Index, item.FilePath, error, [&item](int64_t) {
            Debug::LogFormat("unzipping the file: {0}, size: {1}", item.ZEntry.Name,
                             ZipUtility::DEFAULT_BYTE_LEN);
        });
        zip_discard(archive);
    }
    if (ok) {
        run->posted(item.ZEntry);
    } else {
        Debug::LogError("System.Exception File: " + item.FilePath);
        Debug::LogError("[ZipUtility.UnzipFile]: " + error);
        // Must be set before finishOne, or the last finisher could report success.
        run->failed.store(true);
    }
    // Reached after success and failure alike; a missed call would leave pending above zero and
    // the waiters waiting.
    run->finishOne();
}

}  // namespace

ZipUnCompressThread::ZipUnCompressThread(std::shared_ptr<std::istream> _inputStream,
                                         const std::string& _outputPath, const std::string& _password,
                                         std::shared_ptr<ZipUtility::UnzipCallback> _unzipCallback) {
    // The job runs after this constructor may have returned, so it owns copies of the strings and
    // shares the stream and callback.
    WorkerPool::shared().post([state = state_, in = std::move(_inputStream), out = _outputPath,
                               pass = _password, cb = std::move(_unzipCallback)] {
        state->publish(ZipUtility::UnzipFile(in.get(), out, pass, cb.get()));
    });
}

ZipUnCompressThread::ZipUnCompressThread(std::shared_ptr<const std::string> bytes,
                                         const std::string& _outputPath, const std::string& _password,
                                         std::shared_ptr<ZipUtility::UnzipCallback> _unzipCallback) {
    WorkerPool::shared().post([state = state_, bytes = std::move(bytes), out = _outputPath, pass = _password,
                               cb = std::move(_unzipCallback)] {
        state->publish(ZipUtility::UnzipFile(bytes.get(), out, pass, cb.get()));
    });
}

ZipUnCompressThread::ZipUnCompressThread(const std::string& zipFile, const std::string& _outputPath,
                                         std::shared_ptr<ZipUnCompressCB> unzcb,
                                         const std::string& _password) {
    const unsigned workers = WorkerPool::shared().threadCount();
    Debug::LogFormat("max worker threads:{0}, max io threads:{1}", workers, workers);
    auto run = std::make_shared<PerEntryRun>();
    run->state = state_;
    run->callback = std::move(unzcb);
    int code = 0;
    zip_t* archive = zip_open(zipFile.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        Debug::LogError(std::string("[ZipUtility.UnzipFile]: ") + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        // No job exists yet: dropping the constructor's hold takes pending from 1 to 0, so
        // OnFinished(false) and the result come before the constructor returns.
        run->failed.store(true);
        run->finishOne();
        return;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (run->callback) run->callback->setFileCount(static_cast<int>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME)) {
            Debug::LogError(std::string("[ZipUtility.UnzipFile]: ") + zip_strerror(archive));
            // One unreadable entry spoils the result, but the others are still unpacked.
            run->failed.store(true);
            continue;
        }
        AsyncStateObj item{{st.name, static_cast<int64_t>(st.size), st.mtime},
                           run->callback,
                           {},
                           zipFile,
                           static_cast<uint64_t>(i),
                           _password};
        if (item.ZEntry.Name.empty()) continue;
        const auto target = ZipUtility::EntryTarget(_outputPath, item.ZEntry.Name);
        if (!target) {
            Debug::LogError("[ZipUtility.UnzipFile]: entry outside the output folder: " + item.ZEntry.Name);
            run->failed.store(true);
            continue;
        }
        item.FilePath = *target;
        std::error_code ec;
        if (item.ZEntry.IsDirectory()) {
            if (!fs::is_directory(item.FilePath, ec)) fs::create_directories(item.FilePath, ec);
            if (ec) {
                Debug::LogError("System.Exception File: " + item.FilePath);
                run->failed.store(true);
            } else {
                run->posted(item.ZEntry);
            }
            continue;
        }
        fs::remove(item.FilePath, ec);
        // Counted before posting: a quick job could otherwise use up the constructor's hold and
        // publish while entries are still being queued.
        run->pending.fetch_add(1);
        WorkerPool::shared().post([run, item = std::move(item)] { unpackEntry(run, item); });
    }
    // Queued jobs open the archive by path, so this handle can go while they run.
    zip_discard(archive);
    // Releases the constructor's hold. If no file was queued, or all jobs have ended, OnFinished
    // runs here on the calling thread.
    run->finishOne();
}

bool ZipUnCompressThread::isDone() const {
    return state_->isDone.load(std::memory_order_acquire);
}

bool ZipUnCompressThread::res() const {
    // The flag is tested first because res is a plain bool, readable only after the acquire load
    // has seen it published.
    return isDone() && state_->res;
}

engine::Routine ZipUnCompressThread::WaitForComplete() const {
    return waitDone(state_);
}
