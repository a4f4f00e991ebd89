/*
 * Supplies the RTF tests with input and with a comparable view of a document. Fixture and fidelity
 * files are read from a folder fixed at build time and the shared samples from a folder named by
 * an environment variable or a build default. A file that cannot be opened records a non-fatal
 * failure and yields empty data, so the test goes on. describe walks the root frame recursively
 * and writes one bracketed line per block, with its paragraph format and list state followed by
 * each fragment's character format and text, so two documents compare by string equality. main
 * runs every registered test inside an offscreen QGuiApplication.
 */
#include "richtext/tests/RtfTestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include "richtext/rtf/RtfFormats.h"

namespace vantor::richtext::test {

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(VANTOR_RTF_TEST_DATA "/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name;
        return {};
    }
    return file.readAll();
}

QString samplesFolder() {
    // The environment variable wins when set and non-empty, otherwise the build-time default is
    // used.
    QString folder = qEnvironmentVariable("VANTOR_RTF_SAMPLES");
    if (folder.isEmpty())
        folder = QStringLiteral(VANTOR_RTF_SAMPLES_DEFAULT);
    // An empty result is what VANTOR_REQUIRE_RTF_SAMPLES treats as "samples absent", so a folder
    // lacking a "files" entry counts as missing.
    return QDir(folder).exists(QStringLiteral("files")) ? folder : QString();
}

QString fidelityFolder() {
    return QStringLiteral(VANTOR_RTF_TEST_DATA "/fidelity");
}

QStringList fidelityNames() {
    QStringList names;
    // Names are sorted and lose their ".rtf" suffix (chopped(4)), matching the files/NAME.rtf and
    // expected-text/NAME.txt layout.
    for (const QString& file :
         QDir(fidelityFolder() + "/files").entryList({"*.rtf"}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    if (names.isEmpty())
        ADD_FAILURE() << "no fidelity fixtures in " << fidelityFolder().toStdString();
    return names;
}

QByteArray fidelityFile(const QString& name) {
    QFile file(fidelityFolder() + "/files/" + name + ".rtf");
    // readAll on a file that failed to open returns empty bytes, so the caller still gets data to
    // feed the reader.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

QString fidelityExpectedText(const QString& name) {
    QFile file(fidelityFolder() + "/expected-text/" + name + ".txt");
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing expected text of " << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

namespace {

QString describeFormat(const QTextCharFormat& f) {
    QStringList parts;
    // DemiBold and heavier count as bold, so a weight of 600 and one of 700 describe alike.
    if (f.fontWeight() >= QFont::DemiBold)
        parts << "b";
    if (f.fontItalic())
        parts << "i";
    if (f.fontUnderline())
        parts << "u";
    if (f.fontStrikeOut())
        parts << "s";
    // Superscript and subscript appear as the enum's integer value, for example "v1".
    if (f.verticalAlignment() != QTextCharFormat::AlignNormal) {
        parts << QStringLiteral("v%1").arg(int(f.verticalAlignment()));
    }
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty())
        parts << "font=" + families.front();
    // Point size is listed only when explicitly set, so an inherited size and a set one stay
    // distinguishable.
    if (f.hasProperty(QTextFormat::FontPointSize)) {
        parts << QStringLiteral("pt=%1").arg(f.fontPointSize());
    }
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        parts << "fg=" + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        parts << "bg=" + f.background().color().name();
    if (f.isAnchor())
        parts << "href=" + f.anchorHref();
    if (f.hasProperty(rtf::kFieldInstruction)) {
        parts << "field=" + f.property(rtf::kFieldInstruction).toString();
    }
    if (f.isImageFormat()) {
        // Picture bytes are not printed; an MD5 of the picture data followed by the raw group
        // changes whenever either byte string does, so differing images give differing lines.
        const QTextImageFormat image = f.toImageFormat();
        parts << QStringLiteral("image %1x%2 %3 %4")
                     .arg(image.width())
                     .arg(image.height())
                     .arg(QString::fromLatin1(f.property(rtf::kPictureKind).toByteArray()))
                     .arg(QString::fromLatin1(
                         QCryptographicHash::hash(f.property(rtf::kPictureData).toByteArray() +
                                                      f.property(rtf::kRawGroup).toByteArray(),
                                                  QCryptographicHash::Md5)
                             .toHex()));
    }
    return parts.join(u',');
}

void describeBlock(QString& out, const QTextBlock& block, const QString& indent) {
    const QTextBlockFormat f = block.blockFormat();
    // Only the horizontal bits of the alignment are kept, so vertical flags cannot make two equal
    // paragraphs differ.
    out += indent + QStringLiteral("[align=%1 l=%2 r=%3 fi=%4 t=%5 b=%6")
                        .arg(int(f.alignment() & Qt::AlignHorizontal_Mask))
                        .arg(f.leftMargin())
                        .arg(f.rightMargin())
                        .arg(f.textIndent())
                        .arg(f.topMargin())
                        .arg(f.bottomMargin());
    // Line height is listed only when it is not single, keeping ordinary paragraphs short.
    if (f.lineHeightType() != QTextBlockFormat::SingleHeight)
        out += QStringLiteral(" line=%1/%2").arg(f.lineHeightType()).arg(f.lineHeight());
    for (const QTextOption::Tab& tab : f.tabPositions())
        out += QStringLiteral(" tab=%1/%2").arg(int(tab.type)).arg(tab.position);
    if (QTextList* list = block.textList()) {
        // List style, indent level, zero-based item number and the marker text Qt generates for
        // the block.
        out += QStringLiteral(" list=%1/%2 item=%3 '%4'")
                   .arg(int(list->format().style()))
                   .arg(list->format().indent())
                   .arg(list->itemNumber(block))
                   .arg(list->itemText(block));
    }
    out += u']';
    // Each fragment is written as "{formats}text", so a format change inside a block shows as a
    // new brace group.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        out += u'{' + describeFormat(fragment.charFormat()) + u'}' + fragment.text();
    }
    out += u'\n';
}

void describeFrame(QString& out, QTextFrame* frame, const QString& indent) {
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        // A table is written as a header line and then cell by cell; Qt's cellAt returns the
        // spanning cell for every position it covers, so a merged cell is described once per
        // position.
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            out +=
                indent + QStringLiteral("table %1x%2\n").arg(table->rows()).arg(table->columns());
            for (int r = 0; r < table->rows(); ++r) {
                for (int c = 0; c < table->columns(); ++c) {
                    out += indent + QStringLiteral(" cell %1,%2\n").arg(r).arg(c);
                    const QTextTableCell cell = table->cellAt(r, c);
                    for (auto ci = cell.begin(); !ci.atEnd(); ++ci) {
                        // Only blocks inside cells are described; frames nested in a cell are
                        // passed over.
                        if (ci.currentFrame() == nullptr) {
                            describeBlock(out, ci.currentBlock(), indent + "  ");
                        }
                    }
                }
            }
        } else if (it.currentFrame() != nullptr) {
            // Other frames recurse with one more space of indent, so nesting shows in the output.
            describeFrame(out, it.currentFrame(), indent + ' ');
        } else {
            describeBlock(out, it.currentBlock(), indent);
        }
    }
}

}  // namespace

QString describe(const QTextDocument& document) {
    QString out;
    describeFrame(out, document.rootFrame(), QString());
    return out;
}

// Keeps letters and digits only, so two readings that differ in spaces, punctuation or line breaks
// still compare equal.
QString lettersAndDigits(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            out += c;
    }
    return out;
}

}  // namespace vantor::richtext::test

int main(int argc, char** argv) {
    // The platform variable must be set before QGuiApplication is constructed, since the
    // application picks its platform then; offscreen lets the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // InitGoogleTest removes the flags it recognises from argc/argv.
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
