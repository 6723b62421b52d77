/*
 * Packs files and folders into zip archives and unpacks them again through libzip, telling an
 * optional callback about the progress. The UnzipFile overloads turn their input into a libzip
 * source, and unzipSource then walks the entries, asks the callback, checks each path with
 * EntryTarget and writes files through CopyEntry. Zip opens one archive that ZipFile and
 * ZipDirectory fill; file contents are read only when it is closed, so the inputs must stay in
 * place until then. Both directions end by passing the overall result to OnFinished.
 */
#include "assets/ZipUtility.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "core/PathUtil.h"
#include "engine/Debug.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;
using engine::Debug;

namespace {

// Used only when the setting is missing; deployments set their own.
const char* const kDefaultZipPass = "s7Kq2mWx9R";

// Zip entry names use forward slashes, so Windows separators are converted before names are built
// or split.
std::string slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string zipError(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text ? text : "unknown zip error";
}

std::string lastName(const std::string& path) {
    std::string p = slashes(path);
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// A libzip source over a seekable std::istream, so a stream is read in place rather than copied.
struct IstreamSource {
    // Borrowed: the stream must outlive the archive that reads through this source.
    std::istream* in;
    zip_int64_t size;
    // The source keeps its own position and seeks before each read, so it does not rely on where
    // the stream stands.
    zip_int64_t pos = 0;
    zip_error_t error;

    // libzip drives the source through these commands; a failing one stores its reason in error
    // and returns -1.
    static zip_int64_t callback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
        auto* self = static_cast<IstreamSource*>(userdata);
        switch (cmd) {
            case ZIP_SOURCE_OPEN:
                self->pos = 0;
                return 0;
            case ZIP_SOURCE_READ: {
                // Reads stop at the measured size: with size 100, pos 90 and len 64 only 10 bytes
                // are wanted, and the next read returns 0, the end of data.
                const zip_uint64_t left = static_cast<zip_uint64_t>(self->size - self->pos);
                const auto want = static_cast<std::streamsize>(std::min(len, left));
                if (want == 0) return 0;
                // An earlier short read leaves eof and fail bits set, and reading would not work
                // until they are cleared.
                self->in->clear();
                self->in->seekg(self->pos);
                self->in->read(static_cast<char*>(data), want);
                const auto got = self->in->gcount();
                if (got <= 0 && self->in->bad()) {
                    zip_error_set(&self->error, ZIP_ER_READ, EIO);
                    return -1;
                }
                self->pos += got;
                return got;
            }
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* st = static_cast<zip_stat_t*>(data);
                // Only the size is marked valid. unzipSource also uses this answer to recognise
                // empty input.
                zip_stat_init(st);
                st->size = static_cast<zip_uint64_t>(self->size);
                st->valid |= ZIP_STAT_SIZE;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&self->error, data, len);
            case ZIP_SOURCE_FREE:
                zip_error_fini(&self->error);
                // libzip sends this when the last reference goes; the context deletes itself and
                // must not be touched afterwards.
                delete self;
                return 0;
            case ZIP_SOURCE_SEEK: {
                // Handles offsets from the start, the current position or the end, and refuses a
                // result outside 0 to size, in which case pos stays as it was.
                const zip_int64_t next = zip_source_seek_compute_offset(static_cast<zip_uint64_t>(self->pos),
                                                                        static_cast<zip_uint64_t>(self->size),
                                                                        data, len, &self->error);
                if (next < 0) return -1;
                self->pos = next;
                return 0;
            }
            case ZIP_SOURCE_TELL:
                return self->pos;
            case ZIP_SOURCE_SUPPORTS:
                // Tells libzip that the source can seek but not be written. The list must end with
                // -1, and a command handled above has to be named here too.
                return zip_source_make_command_bitmap(
                    ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
                    ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
            default:
                zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }
};

// Measures the stream by seeking to its end; the archive is taken from byte 0, wherever the caller
// left the position.
zip_source_t* streamSource(std::istream& in, zip_error_t* error) {
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A stream that cannot seek reports -1 here, and libzip needs random access to find the
    // directory at the archive's end.
    if (size < 0 || !in) {
        zip_error_set(error, ZIP_ER_SEEK, ESPIPE);
        return nullptr;
    }
    auto* ctx = new IstreamSource{&in, static_cast<zip_int64_t>(size), 0, {}};
    zip_error_init(&ctx->error);
    zip_source_t* src = zip_source_function_create(&IstreamSource::callback, ctx, error);
    // Without a source no FREE command will come, so the context is released by hand.
    if (!src) {
        zip_error_fini(&ctx->error);
        delete ctx;
    }
    return src;
}

bool finish(ZipUtility::UnzipCallback* cb, bool result) {
    if (cb) cb->OnFinished(result);
    return result;
}

// Reads the archive's directory, then unpacks its entries in order.
bool unzipSource(zip_source_t* src, const std::string& outputPath, const std::string& password,
                 ZipUtility::UnzipCallback* cb) {
    // Takes over src: it is freed below when opening fails, and otherwise belongs to the archive
    // and goes with zip_discard.
    zip_error_t error;
    zip_error_init(&error);
    // libzip reads no bytes as an empty archive; here they are no archive at all.
    zip_stat_t whole;
    if (zip_source_stat(src, &whole) == 0 && (whole.valid & ZIP_STAT_SIZE) && whole.size == 0)
        zip_error_set(&error, ZIP_ER_NOZIP, 0);
    zip_t* archive = zip_error_code_zip(&error) == ZIP_ER_OK
                         ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error)
                         : nullptr;
    if (!archive) {
        zip_source_free(src);
        Debug::LogError("failed to unzip the file");
        Debug::LogError("[ZipUtility.UnzipFile]: " + zipError(&error));
        zip_error_fini(&error);
        return finish(cb, false);
    }
    zip_error_fini(&error);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // Set before the first entry so that progress has a total; a count beyond the int range is
    // clamped.
    if (cb) cb->setFileCount(static_cast<int>(std::min<zip_int64_t>(count, std::numeric_limits<int>::max())));
    // Becomes the archive's default, which CopyEntry relies on when it opens encrypted entries.
    if (!password.empty()) zip_set_default_password(archive, password.c_str());

    // A bad entry sets this and the loop goes on, so the remaining entries are still unpacked;
    // only an unreadable directory record stops it.
    bool failed = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME)) {
            Debug::LogError("failed to unzip the file");
            Debug::LogError(std::string("[ZipUtility.UnzipFile]: ") + zip_strerror(archive));
            failed = true;
            break;
        }
        // Size and time are optional in libzip's answer, so missing ones become 0 instead of being
        // read unset.
        ZipUtility::ZipEntry entry{st.name, (st.valid & ZIP_STAT_SIZE) ? static_cast<int64_t>(st.size) : 0,
                                   (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0};
        if (entry.Name.empty()) continue;
        // A refused entry is neither a failure nor reported to OnPostUnzip.
        if (cb && !cb->OnPreUnzip(entry)) continue;
        const auto target = ZipUtility::EntryTarget(outputPath, entry.Name);
        if (!target) {
            Debug::LogError("[ZipUtility.UnzipFile]: entry outside the output folder: " + entry.Name);
            failed = true;
            continue;
        }
        std::error_code ec;
        // A trailing slash marks a folder entry. Folders go on without OnPostUnzip here, so a
        // counting callback sees files only.
        if (target->back() == '/') {
            if (!fs::is_directory(*target, ec)) fs::create_directories(*target, ec);
            if (ec) {
                Debug::LogError("System.Exception File: " + *target);
                Debug::LogError("[ZipUtility.UnzipFile]: " + ec.message());
                failed = true;
            }
            continue;
        }
        std::string why;
        if (!ZipUtility::CopyEntry(archive, static_cast<zip_uint64_t>(i), *target, why)) {
            Debug::LogError("System.Exception File: " + *target);
            Debug::LogError("[ZipUtility.UnzipFile]: " + why);
            failed = true;
            continue;
        }
        if (cb) cb->OnPostUnzip(entry);
    }
    zip_discard(archive);
    return finish(cb, !failed);
}

// Folder entries only get their time. Files are stored uncompressed and, when a password is given,
// encrypted with the traditional zip method.
bool setEntryDetails(zip_t* archive, zip_int64_t index, const std::string& password, std::time_t when,
                     bool file) {
    if (zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), when, 0) != 0) return false;
    if (!file) return true;
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
        return false;
    if (!password.empty() && zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index),
                                                     ZIP_EM_TRAD_PKWARE, password.c_str()) != 0)
        return false;
    return true;
}

// Unpacks from a source just made; one that could not be made (`made` says why) is a failed unpack.
bool unzipMadeSource(zip_source_t* src, zip_error_t& made, const std::string& outputPath,
                     const std::string& password, ZipUtility::UnzipCallback* cb) {
    if (!src) Debug::LogError("[ZipUtility.UnzipFile]: " + zipError(&made));
    // Released on both paths, so callers only initialise the error and pass it in.
    zip_error_fini(&made);
    return src ? unzipSource(src, outputPath, password, cb) : finish(cb, false);
}

}  // namespace

std::string ZipUtility::ZIP_PASS() {
    return engine::Settings::get(ZIP_PASS_KEY, kDefaultZipPass);
}

// Maps an entry name to a path below outputPath, or returns none when it would leave that folder
// or name the folder itself. Callers count none as a failed entry.
std::optional<std::string> ZipUtility::EntryTarget(const std::string& outputPath, const std::string& name) {
    auto target = PathUtil::CombineInside(outputPath, name);
    if (!target) return std::nullopt;
    // Searching again from the same place shrinks longer runs: "a///b" becomes "a//b", then "a/b".
    for (auto at = target->find("//"); at != std::string::npos; at = target->find("//", at))
        target->replace(at, 2, "/");
    // "." segments are harmless unless they land on the folder itself.
    const fs::path rel =
        fs::path(*target).lexically_normal().lexically_relative(fs::path(outputPath).lexically_normal());
    if (rel.empty() || rel == "." || *rel.begin() == "..") return std::nullopt;
    return target;
}

// Writes the entry to a ".part" file beside the target and renames it at the end, so the target
// name does not show a half-written file. On failure error holds the reason and the part file is
// removed.
bool ZipUtility::CopyEntry(struct zip* archive, uint64_t index, const std::string& target, std::string& error,
                           const std::function<void(int64_t)>& onChunk) {
    zip_stat_t st;
    if (zip_stat_index(archive, index, 0, &st) != 0) {
        error = zip_strerror(archive);
        return false;
    }
    std::error_code ec;
    const fs::path path(target);
    // Archives may list a file without an entry for its folder, so missing parents are made here.
    if (path.has_parent_path() && !fs::is_directory(path.parent_path(), ec)) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            error = ec.message();
            return false;
        }
    }
    // The old file goes before the copy starts, so a copy that fails later leaves no file under
    // the target name.
    fs::remove(path, ec);
    const std::string part = target + ".part";
    // An encrypted entry without any password is refused here, before the part file is created.
    zip_file_t* in = zip_fopen_index(archive, index, 0);
    if (!in) {
        error = zip_strerror(archive);
        return false;
    }
    bool ok = true;
    {
        // The inner block closes the stream before the rename or removal below, which Windows
        // would refuse for an open file.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot create " + part + ": " + std::strerror(errno);
            ok = false;
        }
        char buffer[DEFAULT_BYTE_LEN];
        zip_uint64_t total = 0;
        while (ok) {
            // Negative means a read or decoding error, 0 the end of the entry, and anything else
            // the number of bytes now in the buffer.
            const zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
            if (n < 0) {
                error = zip_file_strerror(in);
                ok = false;
                break;
            }
            if (n == 0) break;
            if (onChunk) onChunk(n);
            out.write(buffer, static_cast<std::streamsize>(n));
            if (!out) {
                error = "cannot write " + part;
                ok = false;
            }
            total += static_cast<zip_uint64_t>(n);
        }
        // Catches data that stops short of the size in the directory; without a recorded size
        // there is nothing to compare.
        if (ok && (st.valid & ZIP_STAT_SIZE) && total != st.size) {
            error = "entry ends early";
            ok = false;
        }
        if (ok) {
            // Closed by hand because buffered bytes may reach the disk only now, and the
            // destructor would hide a failure such as a full disk.
            out.close();
            if (!out) {
                error = "cannot write " + part;
                ok = false;
            }
        }
    }
    // The close comes first in the condition so that it runs after a failure too, while testing ok
    // keeps the earlier message.
    if (zip_fclose(in) != 0 && ok) {
        error = "entry data is damaged";
        ok = false;
    }
    if (ok) {
        fs::rename(part, path, ec);
        if (ec) {
            error = ec.message();
            ok = false;
        }
    }
    if (!ok) fs::remove(part, ec);
    return ok;
}

bool ZipUtility::Zip(const std::vector<std::string>& _fileOrDirectoryArray,
                     const std::string& _outputPathName, const std::string& _password,
                     ZipCallback* _zipCallback) {
    const auto fail = [&] {
        if (_zipCallback) _zipCallback->OnFinished(false);
        return false;
    };
    // Nothing has been opened at this point, so an existing file at the output path is left alone.
    if (_fileOrDirectoryArray.empty() || _outputPathName.empty()) return fail();
    std::error_code dirError;
    const fs::path outputFolder = fs::path(_outputPathName).parent_path();
    if (!outputFolder.empty()) fs::create_directories(outputFolder, dirError);
    int code = 0;
    // ZIP_TRUNCATE drops the contents of an existing archive, so the result holds only what is
    // added below.
    zip_t* archive = zip_open(_outputPathName.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        Debug::LogError("[ZipUtility.Zip]: " + zipError(&error));
        zip_error_fini(&error);
        return fail();
    }
    ZipOutputStream out{archive, _password};
    bool ok = true;
    for (const auto& path : _fileOrDirectoryArray) {
        std::error_code ec;
        // An empty parent puts each input at the archive's top level under its own last name. A
        // path that is neither folder nor regular file fails the whole call.
        if (fs::is_directory(path, ec))
            ok = ZipDirectory(path, "", out, _zipCallback);
        else if (fs::is_regular_file(path, ec))
            ok = ZipFile(path, "", out, _zipCallback);
        else
            ok = false;
        if (!ok) break;
    }
    // Happens when the callback refuses every input.
    if (ok && zip_get_num_entries(archive, 0) == 0) {
        // libzip writes no file for an archive without entries; write the bare end record.
        zip_discard(archive);
        std::ofstream empty(_outputPathName, std::ios::binary | std::ios::trunc);
        // Four signature bytes, with the other 18 zero-filled by the initialiser: a record that
        // declares no entries.
        static const char endRecord[22] = {'P', 'K', 5, 6};
        empty.write(endRecord, sizeof endRecord);
        ok = static_cast<bool>(empty);
    } else if (ok) {
        // This is where the queued files are read and the archive is written, so a file that has
        // vanished since shows up here. A failed close leaves the handle open, hence the discard.
        if (zip_close(archive) != 0) {
            Debug::LogError(std::string("[ZipUtility.Zip]: ") + zip_strerror(archive));
            zip_discard(archive);
            ok = false;
        }
    } else {
        zip_discard(archive);
    }
    if (!ok) {
        std::error_code ec;
        // Leaves no unusable archive behind; a file that stood at this path before is removed as
        // well.
        fs::remove(_outputPathName, ec);
        return fail();
    }
    if (_zipCallback) _zipCallback->OnFinished(true);
    return true;
}

bool ZipUtility::ZipDirectory(const std::string& _path, const std::string& _parentRelPath,
                              ZipOutputStream& _zipOutputStream, ZipCallback* _zipCallback) {
    const std::string folder = lastName(_path);
    const std::string relPath = slashes(PathUtil::Combine(_parentRelPath, folder));
    // The trailing slash makes it a folder name, for the callback's filter as well as in the
    // archive.
    ZipEntry entry{relPath + "/", 0, std::time(nullptr)};
    // Refusal leaves out the folder with everything below it and counts as success, so the
    // caller's walk goes on.
    if (_zipCallback && !_zipCallback->OnPreZip(entry)) return true;
    // directory_iterator throws when a folder cannot be read; that becomes a false result here.
    try {
        const zip_int64_t index = zip_dir_add(_zipOutputStream.archive, entry.Name.c_str(), ZIP_FL_ENC_UTF_8);
        if (index < 0 || !setEntryDetails(_zipOutputStream.archive, index, {}, entry.DateTime, false)) {
            Debug::LogError(std::string("[ZipUtility.ZipDirectory]: ") +
                            zip_strerror(_zipOutputStream.archive));
            return false;
        }
        std::vector<fs::path> files, folders;
        for (const auto& item : fs::directory_iterator(_path)) {
            if (item.is_directory())
                folders.push_back(item.path());
            else if (item.is_regular_file())
                files.push_back(item.path());
        }
        // Directory order is unspecified, so sorting gives the same entry order on each run: a
        // folder's files first, then its subfolders.
        std::sort(files.begin(), files.end());
        std::sort(folders.begin(), folders.end());
        // A file that cannot be added is logged by ZipFile and the walk goes on, while a failed
        // subfolder ends it.
        for (const auto& file : files)
            ZipFile(file.string(), relPath, _zipOutputStream, _zipCallback);
        for (const auto& sub : folders)
            if (!ZipDirectory(sub.string(), relPath, _zipOutputStream, _zipCallback)) return false;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("[ZipUtility.ZipDirectory]: ") + e.what());
        return false;
    }
    // Comes after the contents, so the callback sees a folder's OnPreZip, then its children, then
    // its OnPostZip.
    if (_zipCallback) _zipCallback->OnPostZip(entry);
    return true;
}

bool ZipUtility::ZipFile(const std::string& _filePathName, const std::string& _parentRelPath,
                         ZipOutputStream& _zipOutputStream, ZipCallback* _zipCallback) {
    // The size is still 0 when OnPreZip sees the entry and is filled in before OnPostZip. The time
    // is that of packing, not the file's own.
    ZipEntry entry{slashes(PathUtil::Combine(_parentRelPath, lastName(_filePathName))), 0,
                   std::time(nullptr)};
    if (_zipCallback && !_zipCallback->OnPreZip(entry)) return true;
    const auto fail = [&](const std::string& why) {
        Debug::LogError("[ZipUtility.ZipFile]: " + entry.Name + " error:" + why);
        return false;
    };
    std::error_code ec;
    const auto size = fs::file_size(_filePathName, ec);
    if (ec) return fail(ec.message());
    // The largest accepted file is 2147483647 bytes; one byte more is refused.
    if (size > static_cast<std::uintmax_t>(std::numeric_limits<int32_t>::max()))
        return fail("file too large");
    // A trial open: libzip would notice an unreadable file only while writing, where it would fail
    // the whole archive.
    if (!std::ifstream(_filePathName, std::ios::binary)) return fail(std::strerror(errno));
    entry.Size = static_cast<int64_t>(size);
    // The source reads the file when the archive is written, so big folders are not held in memory.
    zip_source_t* src =
        zip_source_file(_zipOutputStream.archive, _filePathName.c_str(), 0, static_cast<zip_int64_t>(size));
    if (!src) return fail(zip_strerror(_zipOutputStream.archive));
    const zip_int64_t index =
        zip_file_add(_zipOutputStream.archive, entry.Name.c_str(), src, ZIP_FL_ENC_UTF_8);
    // The archive takes over the source only when the add succeeds. Later failures must not free
    // it.
    if (index < 0) {
        zip_source_free(src);
        return fail(zip_strerror(_zipOutputStream.archive));
    }
    if (!setEntryDetails(_zipOutputStream.archive, index, _zipOutputStream.password, entry.DateTime, true))
        return fail(zip_strerror(_zipOutputStream.archive));
    if (_zipCallback) _zipCallback->OnPostZip(entry);
    return true;
}

bool ZipUtility::UnzipFile(std::istream* _inputStream, const std::string& _outputPath,
                           const std::string& _password, UnzipCallback* _unzipCallback) {
    // The stream is borrowed and used only during this call.
    if (!_inputStream || _outputPath.empty()) return finish(_unzipCallback, false);
    zip_error_t error;
    zip_error_init(&error);
    // The error goes by reference, so unzipMadeSource sees what streamSource wrote, whatever order
    // the arguments are evaluated in.
    return unzipMadeSource(streamSource(*_inputStream, &error), error, _outputPath, _password,
                           _unzipCallback);
}

bool ZipUtility::UnzipFile(const std::string* _fileBytes, const std::string& _outputPath,
                           const std::string& _password, UnzipCallback* _unzipCallback) {
    // Only a null pointer is refused here; an empty string goes on and fails in unzipSource as no
    // archive.
    if (!_fileBytes || _outputPath.empty()) return finish(_unzipCallback, false);
    Debug::Log("UnzipFile" + _outputPath);
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer: it is read in place and must stay unchanged until
    // the call returns.
    return unzipMadeSource(zip_source_buffer_create(_fileBytes->data(), _fileBytes->size(), 0, &error), error,
                           _outputPath, _password, _unzipCallback);
}

bool ZipUtility::UnzipFile(const std::string& _filePathName, const std::string& _outputPath,
                           const std::string& _password, UnzipCallback* _unzipCallback) {
    if (_filePathName.empty() || _outputPath.empty()) return finish(_unzipCallback, false);
    std::ifstream in(_filePathName, std::ios::binary);
    if (!in) {
        Debug::LogError("[ZipUtility.UnzipFile]: cannot open " + _filePathName + ": " + std::strerror(errno));
        return finish(_unzipCallback, false);
    }
    // Unpacking is synchronous, so the local stream outlives its use; the callee also sends
    // OnFinished.
    return UnzipFile(&in, _outputPath, _password, _unzipCallback);
}
