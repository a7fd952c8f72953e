#pragma once

#include <string>
#include <vector>

/** One render of a batch, run as a process of its own (this program again, given one INPUT and
    OUTPUT), so each file has its own processor and a failure stays with its file. What it
    prints on stderr is collected; arguments are passed as the bytes they are. */
class ChildRender
{
public:
    struct Result
    {
        int exitCode = -1;    // -1: it did not start or ended by a signal
        int signalNumber = 0; // the signal it ended by, if it did
        int startError = 0;   // errno when it could not be started
        std::string standardError;
    };

    static Result run (const std::string& program, const std::vector<std::string>& arguments);
};
