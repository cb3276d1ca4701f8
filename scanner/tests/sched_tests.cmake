# Tests of the scheduler, the virus library, the hex display and the diskette choice.
ulbrek_test(scanner_sched_test SOURCES sched_schedule_test.cpp sched_switch_test.cpp sched_diskette_test.cpp
  sched_hex_test.cpp sched_library_test.cpp sched_dialog_test.cpp ${QTX_RESOURCES} LIBS qtx_app DEPENDS testdb_files)
if(ULBREK_HAVE_FLTK)
  ulbrek_script_test(scanner_sched_screen COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/sched_screen_test.sh
    DEPENDS QTX95 uictl)
endif()
ulbrek_test(scanner_sched_frame_test SOURCES sched_frame_test.cpp ${QTX_RESOURCES} LIBS qtx_app DEPENDS testdb_files)
