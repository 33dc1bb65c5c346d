/*
 * Builds the run-wide state from one UserMessages. The knowledge-base and picture DataModules both
 * report through that object. The random generator is seeded once here. The picture base is opened
 * lazily by pictures() from the folder set with setFolder.
 */
#include "kb/runstate.h"

#include "kb/error.h"
#include "kb/usermessages.h"

#include <QDir>
#include <chrono>

namespace zembro::kb {

RunState::RunState(UserMessages &messages)
    : m_messages(messages), m_dm(messages), m_pictures(messages),
      m_random(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               std::random_device{}()) {}

DataModule *RunState::pictures() {
    // m_picturesTried makes a failed open happen only once. Later calls return nullptr without
    // another attempt or message.
    if (!m_pictures.isOpen() && !m_picturesTried) {
        m_picturesTried = true;
        const QString path = QDir(m_folder).filePath(m_settings.picture_file_name);
        try {
            m_pictures.attach(Connection::open(path.toStdString(), Connection::Mode::ExistingReadOnly));
        } catch (const Error &e) {
            m_messages.databaseError(QString::fromLatin1(Error::className) +
                                     QStringLiteral(" with message : \n\r") + QString::fromUtf8(e.what()));
        }
    }
    return m_pictures.isOpen() ? &m_pictures : nullptr;
}

} // namespace zembro::kb
