// Starts GoogleTest's own thread and waits until it runs, before the first
// test: Wine kills a process that exits while one of its threads is still
// starting. False, with a message, when the thread did not start in time.
// Call after testing::InitGoogleTest.
#pragma once

bool start_framework_thread();
