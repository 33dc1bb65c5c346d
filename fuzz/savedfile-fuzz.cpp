// libFuzzer entry for the loader of saved consultations: any bytes are read without a fault,
// and what is accepted, written again, reads back the same rows.
#include "consult/savedfile.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::vector<zembro::consult::SavedRow> rows;
    if (!zembro::consult::readSavedRows(bytes, rows)) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!zembro::consult::writeSavedRows(buffer, rows))
            std::abort();
        std::vector<zembro::consult::SavedRow> again;
        if (zembro::consult::readSavedRows(buffer.data(), again) || again != rows)
            std::abort();
    }
    // The same bytes as a file name.
    zembro::consult::diagnosisOfFileName(QString::fromUtf8(bytes.left(255)));
    return 0;
}
