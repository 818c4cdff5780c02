/*
 * Measures a path against the system's length limits in bytes and, on each edit of a file dialog's
 * name field, shows or clears the resulting message in a label added below the dialog's own rows.
 */
#include "namelimits.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <climits>

namespace tessellux::platform {

std::optional<QString> lengthProblem(const QString& path)
{
    const qsizetype pathBytes = QFile::encodeName(path).size();
    // PATH_MAX includes the closing null byte: where it is 4096, a path of 4095 bytes passes and
    // one of 4096 is refused.
    if (pathBytes >= PATH_MAX)
        return QString("The path is %1 bytes long; a path may have at most %2.")
            .arg(pathBytes)
            .arg(PATH_MAX - 1);
    const QString name = path.section('/', -1);
    // 128 letters é are 128 characters but 256 bytes in UTF-8, one over a limit of 255.
    const qsizetype nameBytes = QFile::encodeName(name).size();
    // Qt's dialog counts the name's characters against the limit, the system its bytes.
    if (nameBytes > NAME_MAX || name.size() > NAME_MAX)
        return QString("The name is %1 bytes long; a name may have at most %2.")
            .arg(nameBytes)
            .arg(NAME_MAX);
    return std::nullopt;
}

void explainLengthProblems(QFileDialog& dialog)
{
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!name || !grid) return;
    auto* problem = new QLabel(&dialog);
    problem->setObjectName("lengthProblem");
    problem->setWordWrap(true);
    problem->hide();
    grid->addWidget(problem, grid->rowCount(), 0, 1, grid->columnCount());
    QObject::connect(
        name, &QLineEdit::textChanged, problem, [&dialog, problem](const QString& typed) {
            // An empty field would resolve to the folder itself, so it is not measured and the
            // message goes away.
            const QString path =
                typed.isEmpty() ? QString()
                                : QDir(dialog.directory().absolutePath()).absoluteFilePath(typed);
            const std::optional<QString> text = path.isEmpty() ? std::nullopt : lengthProblem(path);
            problem->setText(text.value_or(QString()));
            problem->setVisible(text.has_value());
        });
}

}  // namespace tessellux::platform
