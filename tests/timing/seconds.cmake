# How long each test took in a whole run of scripts/test, in seconds, on 2
# cores shared with five other builds, so longer than on an idle machine;
# tests under five seconds are left out. CTest only orders by these, so
# rough values serve: a test not listed starts after the listed ones.
set(seconds
    test_desktop_openbox 524
    test_desktop_mutter 240
    test_desktop_kwin 240
    test_wayland 195
    test_desktop_xfwm4 132
    test_e2e 128
    test_sound_server 120
    test_session 113
    test_sound_musicfont 90
    test_sound_deviceloss 43
    test_sound_device 37
    test_sound_output 22
    test_famewindow 19
    test_hidpi 18
    test_game 18
    test_dialogs 16
    test_mainwindow 15
    test_fameusers 13
    test_famelocation 12
    test_sound_channel 11
    test_windowframes 9
    test_sound_nodevice 9
    test_keyboard 9
    test_timerbeat 8
    test_gameover 8
    desktop_install 7
    test_accessible 6
)
while(seconds)
    list(POP_FRONT seconds test time)
    set_tests_properties(${test} PROPERTIES COST ${time})
endwhile()
