#pragma once

namespace zembro::test {

// A VFS over the system's default one, registered as the default of the test process, so
// every connection the product opens goes through it. Its files count the writes and syncs of
// every file SQLite opens (the database, its write-ahead log, journals) and can fail or stop
// the process at a chosen one. Single-threaded use.
class FaultVfs {
public:
    enum class Call { Write, Sync };
    enum class Action {
        Fail, // the call returns SQLITE_IOERR_WRITE / SQLITE_IOERR_FSYNC and changes nothing
        Stop, // _exit(stoppedStatus) before the call: only earlier calls reached the file
    };
    static constexpr int stoppedStatus = 86;

    struct Counts {
        long writes = 0;
        long syncs = 0;
        long walWrites = 0;     // of writes, those to a write-ahead log
        long journalWrites = 0; // of writes, those to a rollback journal
        long injected = 0;      // faults that fired
    };

    // Registers the VFS as the process's default; later calls do nothing.
    static void install();
    // Zeroes the counts and drops any planned fault.
    static void reset();
    // After a reset, the n-th call of that kind (1-based) gets the action; one fault per plan.
    static void plan(Call call, long n, Action action);
    static Counts counts();
};

} // namespace zembro::test
