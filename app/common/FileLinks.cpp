/*
 * Builds the "file:" link text that notes hold. A chosen file inside the product folder is turned
 * into its R: drive form.
 */
#include "app/common/FileLinks.h"

namespace vantor::app {

QString fileLinkText(const QString& path) {
    // A local path already begins with its root's slash.
    QString link =
        (path.startsWith(u'/') ? QStringLiteral("file://") : QStringLiteral("file:///")) + path;
    link.replace(u'\\', u'/');
    link.replace(u' ', QLatin1String("%20"));
    return link;
}

QString fileLinkOfLocalFile(const std::filesystem::path& file,
                            const std::filesystem::path& productFolder) {
    const std::filesystem::path inside =
        file.lexically_normal().lexically_relative(productFolder.lexically_normal());
    if (!inside.empty() && *inside.begin() != "..") {
        QString drivePath = QStringLiteral("R:\\") + QString::fromStdString(inside.string());
        return fileLinkText(drivePath.replace(u'/', u'\\'));
    }
    return fileLinkText(QString::fromStdString(file.string()));
}

}  // namespace vantor::app
