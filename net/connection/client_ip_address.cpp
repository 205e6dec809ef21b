#include "net/connection/client_ip_address.h"

#include "services/global_stores.h"
#include "net/connection/dial_up_not_found.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cmath>

namespace GlobalModule {

namespace {

QString& ClientIPAddressValue()
{
    static QString address;
    return address;
}

} // namespace

QString ClientIPAddress()
{
    return ClientIPAddressValue();
}

void SetClientIPAddress(const QString& address)
{
    ClientIPAddressValue() = address;
}

QString GetClientIPAddress(float sngTimeOut)
{
    TraceScope trace(QStringLiteral("GlobalModule"), QStringLiteral("Function GetClientIPAddress"),
                     {{QStringLiteral("sngTimeOut"), double(sngTimeOut)}});
    QString path;
    try {
        const QString url = EngineConfig().Get(QStringLiteral("IPURL"), QString()).toString().trimmed();
        if (url.isEmpty())
            return {};
        {
            QTemporaryFile file(QDir::tempPath() + QStringLiteral("/rwipXXXXXX.tmp"));
            file.setAutoRemove(false);
            if (!file.open())
                return {};
            path = file.fileName();
        }
        // Whole seconds, a fraction counting as one more.
        const qint32 seconds =
            sngTimeOut > 0 ? qint32(std::min(std::ceil(double(sngTimeOut)), 2147483647.0)) : 45;

        QString header;
        bool downloaded = false;
        int status = 0;
        {
            DialUpNotFound downloader;
            downloaded = downloader.DownloadFile(url, path, seconds, QString(), true, 0, false, header);
            status = downloader.LastResponse().statusCode;
        }
        QString address;
        // An error page of the service is no address.
        if (downloaded && status >= 200 && status < 300) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                address = QString::fromLatin1(file.readAll()).trimmed();
        }
        QFile::remove(path);
        return address;
    } catch (const std::exception& error) {
        trace.Error(error);
        if (!path.isEmpty())
            QFile::remove(path);
        return {};
    }
}

} // namespace GlobalModule
