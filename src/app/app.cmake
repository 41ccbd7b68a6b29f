# The QML module "Orvelle": view models and QML-facing types (C++) with the screens (QML).
# Included from the top-level CMakeLists so QML files keep their qml/... paths.

# The board's rules, shared with orvelle-cli, which links no GUI.
add_library(orvelle_board STATIC src/app/quadrant_board_model.cpp src/app/quadrant_board_model.h)
target_include_directories(orvelle_board PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(orvelle_board PUBLIC orvelle_core)

# The quick-input phrase as the sheet adds it, and the single-instance socket; shared with
# orvelle-cli.
add_library(orvelle_quick_add STATIC
    src/app/quick_add.cpp src/app/quick_add.h
    src/app/single_instance.cpp src/app/single_instance.h
    src/app/private_runtime_dir.cpp src/app/private_runtime_dir.h)
target_include_directories(orvelle_quick_add PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(orvelle_quick_add PUBLIC orvelle_core Qt6::Network)

# The day views' rules (timeline cards, calendar markers and day list), shared with orvelle-cli.
add_library(orvelle_dayviews STATIC
    src/app/timeline_model.cpp src/app/timeline_model.h
    src/app/calendar_screen_model.cpp src/app/calendar_screen_model.h)
target_include_directories(orvelle_dayviews PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(orvelle_dayviews PUBLIC orvelle_core)

qt_add_library(orvelle_app STATIC)
target_link_libraries(orvelle_app PUBLIC orvelle_dayviews)
target_link_libraries(orvelle_app PUBLIC orvelle_quick_add)
target_include_directories(orvelle_app PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/app)
target_link_libraries(orvelle_app PUBLIC
    orvelle_core orvelle_board Qt6::Gui Qt6::Widgets Qt6::Qml Qt6::Quick Qt6::QuickControls2)

set(ORVELLE_APP_SOURCES
    src/app/app_startup.cpp src/app/app_startup.h
    src/app/smart_input_model.cpp src/app/smart_input_model.h
    src/app/tray_controller.cpp src/app/tray_controller.h
    src/app/qml_providers.cpp src/app/qml_providers.h
    src/app/reminder_keeper.cpp src/app/reminder_keeper.h
    src/app/theme_scheme.cpp src/app/theme_scheme.g.cpp src/app/theme_scheme.h
    src/app/app_theme.cpp src/app/app_theme.h
    src/app/calendar_paging.cpp src/app/calendar_paging.h
    src/app/timeline_model_qml.cpp src/app/timeline_model_qml.h
    src/app/calendar_screen_model_qml.cpp src/app/calendar_screen_model_qml.h
    src/app/ai_planning_model.cpp src/app/ai_planning_model.h
    src/app/inert_html.cpp src/app/inert_html.h
    src/app/ai_settings_model.cpp src/app/ai_settings_model.h
    src/app/start_end_picks.cpp src/app/start_end_picks.h
    src/app/event_edit_model.cpp src/app/event_edit_model.h
    src/app/add_event_model.cpp src/app/add_event_model.h
    src/app/reminder_settings_model.cpp src/app/reminder_settings_model.h
    src/app/quadrant_cell_model.cpp src/app/quadrant_cell_model.h
    src/app/date_strip_model.cpp src/app/date_strip_model.h
    src/app/records_completed.cpp src/app/records_completed.h
    src/app/records_habits.cpp src/app/records_habits.h
    src/app/records_countdowns.cpp src/app/records_countdowns.h
    src/app/records_model.cpp src/app/records_model.h
    src/app/records_dialog_models.cpp src/app/records_dialog_models.h
)

set(ORVELLE_QML_FILES
    qml/MyApp.qml
    qml/screens/HomeScreen.qml
    qml/screens/TimelineScreen.qml
    qml/screens/CalendarScreen.qml
    qml/screens/dayviews/TimelineCard.qml
    qml/screens/dayviews/HourRow.qml
    qml/screens/dayviews/CalendarEventItem.qml
    qml/controls/AppDialog.qml
    qml/controls/AppTextField.qml
    qml/controls/Card.qml
    qml/controls/Chip.qml
    qml/controls/DatePickerDialog.qml
    qml/controls/DateTimePicker.qml
    qml/controls/FilledButton.qml
    qml/controls/Icon.qml
    qml/controls/IconButton.qml
    qml/controls/MonthCalendar.qml
    qml/controls/Shadow.qml
    qml/controls/SnackBarHost.qml
    qml/controls/TextButton.qml
    qml/controls/ThemeCrossFade.qml
    qml/controls/TimePickerDialog.qml
    qml/controls/date_utils.js
    qml/controls/icon_codepoints.js
    qml/widgets/SmartInputBar.qml
    qml/widgets/SmartInputSheet.qml
    qml/screens/AIPlanningScreen.qml
    qml/screens/AiSettingsDialog.qml
    qml/screens/ai/MessageBubble.qml
    qml/screens/ai/ProposalConfirmationDialog.qml
    qml/screens/EventEditDialog.qml
    qml/screens/AddEventDialog.qml
    qml/screens/ReminderSettingsDialog.qml
    qml/screens/dialogs/TimePickRow.qml
    qml/screens/QuadrantScreen.qml
    qml/screens/QuadrantCell.qml
    qml/screens/quadrant/AppearanceMenu.qml
    qml/screens/quadrant/QuadrantEventCard.qml
    qml/widgets/DateStripWidget.qml
    qml/widgets/HomeTabBar.qml
    qml/widgets/TabFader.qml
    qml/screens/DatabaseScreen.qml
    qml/screens/records/AddHabitDialog.qml
    qml/screens/records/CompletedEntryCard.qml
    qml/screens/records/CompletedTasksList.qml
    qml/screens/records/ConfirmDeleteDialog.qml
    qml/screens/records/CountdownCard.qml
    qml/screens/records/CountdownDialog.qml
    qml/screens/records/CountdownList.qml
    qml/screens/records/EmptyText.qml
    qml/screens/records/HabitCard.qml
    qml/screens/records/HabitEditDialog.qml
    qml/screens/records/HabitStreaksList.qml
    qml/screens/records/PickRow.qml
)

qt_add_qml_module(orvelle_app
    URI Orvelle
    VERSION 1.0
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/Orvelle
    SOURCES ${ORVELLE_APP_SOURCES}
    QML_FILES ${ORVELLE_QML_FILES}
)
