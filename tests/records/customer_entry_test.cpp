int placeholder_entry_tests = 0;
