// A program that is killed in the middle of saving: it records a few frames
// with the real encoder, then saves them under a file-size limit. The first
// write past the limit raises SIGXFSZ, whose handler sends SIGKILL, so the
// process ends part way through the file, as a kill or a power loss would.
//
//   fault_writer <program directory> <target file> <size limit in bytes>
//
// Exits with 3 when the save returned (it was not killed), 2 on bad arguments.
#include "support/fault_env.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace {

void killNow(int)
{
    ::raise(SIGKILL);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const QString programDirectory = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    const rlim_t limit = rlim_t(std::strtoull(argv[3], nullptr, 10));

    faultenv::RealProgram program(programDirectory);
    program.record(6);

    std::signal(SIGXFSZ, killNow);
    rlimit limited{};
    ::getrlimit(RLIMIT_FSIZE, &limited);
    limited.rlim_cur = limit;
    if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
        return 2;
    program.saveTo(target);
    return 3;
}
