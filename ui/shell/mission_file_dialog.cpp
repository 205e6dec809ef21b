/*
 * Runs one modal QFileDialog set up from a request and turns the user's choice into an answer.
 */
#include "ui/shell/mission_file_dialog.h"
#include "ui/modal_wait.h"

#include "platform/common_procs.h"
#include "platform/file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

MissionFileDialogAnswer QtMissionFileDialog::Show(const MissionFileDialogRequest& request)
{
    const bool save = request.kind == MissionFileDialogRequest::Kind::Save;
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.startFolder);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save || !request.fileMustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The option is on for Open and off for Save, so only a Save asks before replacing a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !save);
    const QStringList filters = FileDialogs::QtFilter(request.filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    dialog.setNameFilters(filters);
    // The request counts filters from 1; 0 or a number past the end leaves the dialog's own first
    // choice.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.fileName.isEmpty())
        dialog.selectFile(CommonProcs::FileNamePart(request.fileName));

    // Cancelling hands this back as default-constructed, so callers get no path.
    MissionFileDialogAnswer answer;
    if (ModalWait::Exec(dialog, "QtMissionFileDialog::Show") != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.path = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    // The first filter gives 0 + 1 = 1; an unknown one gives -1 + 1 = 0.
    answer.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return answer;
}
