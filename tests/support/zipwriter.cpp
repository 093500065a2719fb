/*
 * Queues the members in a libzip archive, which reads and compresses their data only when
 * zip_close writes the file.
 */
#include "tests/support/zipwriter.h"

#include <zip.h>

#include <stdexcept>

void WriteZip(const std::string& Utf8Path, const std::vector<TZipMember>& Members)
{
    int Error = 0;
    zip_t* Archive = zip_open(Utf8Path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
    if (!Archive)
        throw std::runtime_error("cannot create " + Utf8Path);
    for (const TZipMember& Member : Members) {
        // The last argument 0 leaves the buffer with the caller: libzip keeps a pointer, so
        // Members must stay unchanged until zip_close.
        zip_source_t* Source = zip_source_buffer(Archive, Member.Data.data(), Member.Data.size(), 0);
        const zip_int64_t Index = Source ? zip_file_add(Archive, Member.Name.c_str(), Source, ZIP_FL_ENC_UTF_8) : -1;
        if (Index < 0) {
            // The archive owns a source only once zip_file_add succeeds, so a refused one is freed
            // here.
            zip_source_free(Source);
            zip_discard(Archive);
            throw std::runtime_error("cannot add " + Member.Name + " to " + Utf8Path);
        }
        const auto Entry = static_cast<zip_uint64_t>(Index);
        zip_set_file_compression(Archive, Entry, Member.Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 Member.CompressionLevel);
        if (Member.ModifiedTime)
            zip_file_set_mtime(Archive, Entry, *Member.ModifiedTime, 0);
    }
    if (zip_close(Archive) != 0) {
        // A failed zip_close leaves the archive open, and zip_discard releases it.
        zip_discard(Archive);
        throw std::runtime_error("cannot write " + Utf8Path);
    }
}
