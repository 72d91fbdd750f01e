/*
 * Builds the installation settings in layers: defaults, then the system file, the user's file and
 * the KOGPOS_* environment variables. Each later layer overrides single keys through the same
 * apply function. readFile throws KogError for a file that exists but is not plain, readable,
 * small or private enough, and it collects unknown keys. get caches the result once in a
 * process-wide optional, which set replaces; the receipt helpers resolve a terminal's output from
 * the loaded values.
 */
#include "platform/settings/Settings.h"
#include "platform/KogError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::optional<Settings>& current()
{
    // Empty until the first get or set. A load that throws leaves it empty, so the next get reads
    // everything again.
    static std::optional<Settings> s;
    return s;
}

// "COM1=/dev/ttyUSB0, COM2=/dev/ttyS3": entries separated by commas, semicolons or blanks.
void applyComPorts(Settings& s, const QString& value)
{
    static const QRegularExpression entry("^COM([1-9][0-9]*):?=(/\\S+)$", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression separators("[,;\\s]+");
    static const QRegularExpression spacedEquals("\\s*=\\s*");
    // Blanks around "=" are removed before splitting, so "COM1 = /dev/ttyUSB0; com2:=/dev/ttyS3"
    // gives the tokens "COM1=/dev/ttyUSB0" and "com2:=/dev/ttyS3", stored as COM1: and COM2:.
    // Ports not named keep their earlier device.
    const QString joined = QString(value).replace(spacedEquals, "=");
    for (const QString& part : joined.split(separators, Qt::SkipEmptyParts)) {
        const auto m = entry.match(part);
        if (!m.hasMatch())
            throw KogError(QString("The setting com_ports holds \"%1\"; write COMn=/dev/... entries "
                                   "separated by commas.").arg(part));
        s.serialPorts[QString("COM%1:").arg(m.captured(1))] = m.captured(2);
    }
}

int seconds(const QString& key, const QString& value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    // A value out of range or not a number throws rather than falling back, so "0" or "5s" stops
    // the start-up.
    if (!ok || n < 1 || n > 3600)
        throw KogError(QString("The setting %1 holds \"%2\"; write a number of seconds from 1 to 3600.")
                           .arg(key.trimmed(), value.trimmed()));
    return n;
}

// False for a key no setting has.
bool apply(Settings& s, const QString& key, const QString& value)
{
    // Keys match regardless of case and surrounding blanks, and values are trimmed except the
    // password. "receipt_output.t1" is stored under "T1", the text after its 15-character prefix,
    // and a key such as "com3:" sets one port directly.
    const QString k = key.trimmed().toLower();
    if (k == "engine") s.engine = value.trimmed().toLower();
    else if (k == "data_dir") s.dataDir = value.trimmed();
    else if (k == "db_user") s.dbUser = value.trimmed();
    else if (k == "db_password") s.dbPassword = value;
    else if (k == "layout_dir") s.layoutDir = value.trimmed();
    else if (k == "printform_library") s.printFormLibrary = value.trimmed();
    else if (k == "com_ports") applyComPorts(s, value);
    else if (k == "receipt_output") s.receiptOutput = value.trimmed();
    else if (k.startsWith("receipt_output.") && k.size() > 15)
        s.receiptOutputs[key.trimmed().mid(15).trimmed().toUpper()] = value.trimmed();
    else if (k.startsWith("com") && k.endsWith(":")) s.serialPorts[k.toUpper()] = value.trimmed();
    else if (k == "db_wait_seconds") s.dbWaitSeconds = seconds(key, value);
    else if (k == "db_idle_seconds") s.dbIdleSeconds = seconds(key, value);
    else if (k == "device_wait_seconds") s.deviceWaitSeconds = seconds(key, value);
    else if (k == "layout_wait_seconds") s.layoutWaitSeconds = seconds(key, value);
    else return false;
    return true;
}

// A settings file is a few lines; one far larger is no settings file.
constexpr qint64 kMostSettingsBytes = 1024 * 1024;
} // namespace

Settings Settings::defaults()
{
    Settings s;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
    s.dataDir = base + "/kogpos";
    // COM1: to COM6: start on /dev/ttyS0 to /dev/ttyS5, and com_ports or COMn: keys may replace
    // them one by one.
    for (int i = 1; i <= 6; ++i)
        s.serialPorts[QString("COM%1:").arg(i)] = QString("/dev/ttyS%1").arg(i - 1);
    return s;
}

void Settings::readFile(const QString& path, Settings& into)
{
    // Opened without waiting, and read only when it is a plain file: reading a
    // pipe or a device named here would hold up the start-up for good.
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Only a file that is not there is skipped. Any other that cannot be
        // read (no permission, a link to nothing) would put the installation
        // on the defaults unnoticed: another engine, another data folder.
        const int err = errno;
        struct stat link {};
        // ENOENT together with a failing lstat means nothing is there at all. When lstat succeeds,
        // the name is a symbolic link whose target is missing, and the error reports that target.
        if (err == ENOENT && ::lstat(encoded.constData(), &link) != 0)
            return;
        const QString reason = err == ENOENT ? QString("it is a link to %1, which does not exist")
                                                   .arg(QFileInfo(path).symLinkTarget())
                                             : QString::fromLocal8Bit(std::strerror(err));
        throw KogError(QString("The settings file %1 cannot be read (%2); make it readable or remove it.")
                           .arg(path, reason));
    }
    struct stat st {};
    // fstat on the open descriptor checks the very file that will be read, not whatever the name
    // points to later.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw KogError(QString("The settings file %1 is not a plain file (a folder, a pipe or a device); "
                               "the settings are read from a text file only.").arg(path));
    }
    if (st.st_size > kMostSettingsBytes) {
        ::close(fd);
        throw KogError(QString("The settings file %1 holds %2 bytes; a settings file holds at most %3.")
                           .arg(path).arg(st.st_size).arg(kMostSettingsBytes));
    }
    QFile f;
    // From here the QFile owns the descriptor through AutoCloseHandle, so the later throws need no
    // close.
    if (!f.open(fd, QIODevice::ReadOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw KogError(QString("The settings file %1 cannot be read (%2).").arg(path, f.errorString()));
    }
    // Whoever may write the file decides where the data lives and who connects.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        throw KogError(QString("The settings file %1 can be changed by other users; allow only its owner "
                               "to write it (chmod go-w).").arg(path));
    QTextStream in(&f);
    // The password check waits until every line is read, because the key may stand on any line.
    bool holdsPassword = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        // Lines without "=" are skipped silently. Only the first "=" splits, so a value may itself
        // hold "=".
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        if (key.trimmed().toLower() == "db_password")
            holdsPassword = true;
        // Each unknown key is noted with its file, cut to 60 characters, and reading goes on.
        if (!apply(into, key, line.mid(eq + 1)))
            into.unknownKeys << QString("%1 in %2").arg(key.trimmed().left(60), path);
    }
    if (f.error() != QFileDevice::NoError)
        throw KogError(QString("The settings file %1 cannot be read (%2).").arg(path, f.errorString()));
    if (holdsPassword && (st.st_mode & (S_IRGRP | S_IROTH)))
        throw KogError(QString("The settings file %1 holds the database password and can be read by "
                               "other users; allow its owner only (chmod 600).").arg(path));
}

Settings Settings::load()
{
    Settings s = defaults();
    readFile("/etc/kogpos/kogpos.conf", s);
    readFile(QDir::homePath() + "/.config/kogpos/kogpos.conf", s);
    // Environment values go through apply like file lines and override them. The result of apply
    // is ignored because every name listed here maps to a known key.
    const auto env = [&](const char* name, const char* key) {
        if (qEnvironmentVariableIsSet(name))
            apply(s, key, qEnvironmentVariable(name));
    };
    env("KOGPOS_ENGINE", "engine");
    env("KOGPOS_DATA_DIR", "data_dir");
    env("KOGPOS_DB_USER", "db_user");
    env("KOGPOS_DB_PASSWORD", "db_password");
    env("KOGPOS_LAYOUT_DIR", "layout_dir");
    env("KOGPOS_PRINTFORM_LIBRARY", "printform_library");
    env("KOGPOS_COM_PORTS", "com_ports");
    env("KOGPOS_RECEIPT_OUTPUT", "receipt_output");
    env("KOGPOS_DB_WAIT_SECONDS", "db_wait_seconds");
    env("KOGPOS_DB_IDLE_SECONDS", "db_idle_seconds");
    env("KOGPOS_DEVICE_WAIT_SECONDS", "device_wait_seconds");
    env("KOGPOS_LAYOUT_WAIT_SECONDS", "layout_wait_seconds");
    // The engine is checked only after all layers, so a file may name a wrong engine that a later
    // layer corrects.
    if (s.engine != "sqlite" && s.engine != "postgresql")
        throw KogError(QString("Unknown database engine \"%1\" in the settings (sqlite or postgresql).")
                           .arg(s.engine));
    return s;
}

QString Settings::UnknownKeysWarning() const
{
    if (unknownKeys.isEmpty())
        return QString();
    return QString("These settings are not known and were not used (a typing mistake?): %1")
        .arg(unknownKeys.join("; "));
}

QString Settings::ReceiptOutputFor(const QString& terminalCode) const
{
    const QString own = receiptOutputs.value(terminalCode.trimmed().toUpper());
    // A terminal's own entry wins over receipt_output. A "-" from either means standard output,
    // returned as an empty string; no entry at all gives receipt.prn in dataDir.
    const QString chosen = own.isEmpty() ? receiptOutput : own;
    if (chosen == QLatin1String("-"))
        return QString();
    if (chosen.isEmpty())
        return QDir(dataDir).filePath("receipt.prn");
    return chosen;
}

QString Settings::ReceiptOutputSetting(const QString& terminalCode) const
{
    const QString code = terminalCode.trimmed().toUpper();
    // Names the terminal's own key only when that entry is set, matching the choice
    // ReceiptOutputFor makes.
    return receiptOutputs.value(code).isEmpty() ? QStringLiteral("receipt_output")
                                                : QStringLiteral("receipt_output.") + code;
}

const Settings& Settings::get()
{
    if (!current())
        current() = load();
    return *current();
}

void Settings::set(const Settings& s)
{
    // Later get calls return this value without reading the files or the environment.
    current() = s;
}
