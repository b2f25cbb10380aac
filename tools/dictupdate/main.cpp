// dictupdate: the program's own dictionary update, run at build time to make
// the program folder's word database from the generated CEDICT file.
//
//   dictupdate CEDICT_FILE TEMPLATE BIG5_TABLE OUTPUT
//
// OUTPUT is written under a temporary name and renamed into place only when
// it is complete.
#include "dictionary/dictionaryupdate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 5) {
        err << "usage: dictupdate CEDICT_FILE TEMPLATE BIG5_TABLE OUTPUT\n";
        return 2;
    }
    dictupdate::Options options;
    options.cedictFile = args[1];
    options.templateFile = args[2];
    options.big5File = args[3];
    options.outputFile = args[4];

    QElapsedTimer timer;
    timer.start();
    const dictupdate::Result r = dictupdate::run(options);
    if (!r.ok()) {
        err << "dictupdate: " << r.message << "\n";
        return 1;
    }
    if (!r.big5Table)
        err << "dictupdate: warning: no Big5 table in " << options.big5File
            << "; character codes come from decoding alone\n";
    QTextStream(stdout) << "dictupdate: " << r.entries << " words written to " << options.outputFile << " ("
                        << r.skippedLines << " comment or blank lines skipped, " << r.damagedLines
                        << " lines with damaged characters, " << r.malformedLines << " lines without pinyin or gloss) in "
                        << timer.elapsed() << " ms\n";
    return 0;
}
