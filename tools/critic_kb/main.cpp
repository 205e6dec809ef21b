// Builds the advice knowledge base's record store from its text:
//   rankwright-critic-kb data/knowledge/critic_40.txt data/critic_40.dat
#include "core/data_store.h"
#include "critic/report/knowledge_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTextStream err(stderr);
    // The count of three takes in the program's own name, so exactly two arguments are needed.
    // Wrong usage ends with 2, a failed step with 1.
    if (arguments.size() != 3) {
        err << "usage: rankwright-critic-kb <knowledge text> <record store>\n";
        return 2;
    }
    QFile input(arguments.at(1));
    if (!input.open(QIODevice::ReadOnly)) {
        err << "cannot read " << arguments.at(1) << "\n";
        return 1;
    }
    // Removed only once the text has opened, so an unreadable text leaves an earlier store in
    // place. The result goes unread, as a store that is not there yet is no failure.
    QFile::remove(arguments.at(2));
    CDataStore store;
    store.SetFileName(arguments.at(2));
    QString why;
    if (!KnowledgeText::Build(QString::fromUtf8(input.readAll()), store, &why)) {
        err << arguments.at(1) << ": " << why << "\n";
        return 1;
    }
    if (!store.Save()) {
        err << "cannot write " << arguments.at(2) << "\n";
        return 1;
    }
    return 0;
}
