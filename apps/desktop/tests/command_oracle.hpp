/*
 * Holds command names as compile-time tables, with no functions, for tests to compare with the
 * program's own command table. kSynchronous and kAsynchronous split the names by how they run; the
 * other lists pick names out of those two, so a renamed command must change in each list that
 * holds it. kWindowBound draws on both halves, for example flash_taskbar and share_items.
 * kMainLoop and kJobControl draw only on kSynchronous, kSettingsWriters and kDetailedTaskFailures
 * only on kAsynchronous. The names are not sorted, so a lookup has to scan the list.
 */
#pragma once
// The commands the interface may call, as the tests know them: by name and kind, and the labels
// of the task failures that keep the runtime's text.

#include <array>
#include <string_view>
#include <utility>

namespace tervane::desktop {

// Every command the interface may call, by the way it runs. The table holds those whose
// handlers exist; each must be one of these, with its kind.
inline constexpr std::array<std::string_view, 150> kSynchronous = {
    "save_window_session", "close_window_session", "take_cli_request", "sync_window_theme",
    "flash_taskbar", "get_app_info", "get_settings", "open_external_url", "open_logs_folder", "export_settings",
    "spike_cancel_stream", "get_volume_key", "get_browser_bootstrap", "resolve_path_input", "local_parent_location",
    "cancel_stream", "open_item", "get_favorites", "set_favorites", "get_recents", "record_recent", "remove_recent",
    "clear_recents", "set_watched_paths", "get_view_memory", "save_view_memory", "remove_view_memory",
    "reset_all_view_memory", "rename_view_memory", "prune_view_memory", "start_operation", "list_operations",
    "pause_operation", "resume_operation", "cancel_operation", "resolve_operation_conflict",
    "resolve_operation_error", "get_operation_history", "undo_operation", "redo_operation",
    "retry_failed_operation", "retry_operation_elevated", "remove_operation", "send_operation_notification",
    "get_operation_recovery", "acknowledge_operation_recovery", "spike_extract_icon", "spike_list_context_menu",
    "spike_invoke_context_menu", "spike_start_drag_out", "start_drag_out", "get_clipboard_files",
    "set_clipboard_files", "open_with_apps", "open_with_app", "open_with_chooser", "open_with_program",
    "list_new_templates", "open_native_properties", "get_platform_capabilities", "get_system_appearance",
    "invalidate_shell_menu_cache", "list_terminals", "list_editors", "open_in_editor", "get_desktop_entry_status",
    "list_link_targets", "resolve_link", "create_link", "update_link_target", "open_link_target", "get_wsl_path",
    "resolve_wsl_path", "get_recent_servers", "remove_recent_server", "clear_recent_servers",
    "open_portable_device", "list_libraries", "set_wsl_default_distro", "terminate_wsl_distro", "launch_wsl_distro",
    "cancel_preview", "get_preview_cache_info", "clear_preview_cache", "cancel_search", "get_index_status",
    "add_index_location", "remove_index_location", "set_index_location_enabled", "set_index_paused",
    "rebuild_index", "clear_index", "list_smart_folders", "save_smart_folder", "delete_smart_folder",
    "duplicate_smart_folder", "reorder_smart_folders", "export_smart_folders", "import_smart_folders",
    "list_recent_searches", "record_recent_search", "remove_recent_search", "clear_recent_searches",
    "get_gallery_sources", "add_gallery_source", "remove_gallery_source", "list_external_index_connectors",
    "update_file_attributes", "set_comments", "list_tags", "create_tag", "update_tag", "delete_tag", "set_tags",
    "undo_tag_change", "get_tags_for_paths", "list_tagged_items", "export_tags", "import_tags",
    "set_folder_customization", "apply_desktop_ini_icon", "remove_desktop_ini_icon", "archive_parent_location",
    "archive_temp_root", "plan_batch_rename", "execute_batch_rename", "undo_power_action", "list_power_undo",
    "compute_checksums", "verify_checksum", "verify_checksum_manifest", "write_checksum_manifest",
    "media_tools_status", "pdf_page_count", "list_custom_actions", "export_custom_actions", "import_custom_actions",
    "list_plugins", "set_plugin_enabled", "remove_plugin", "get_nearby_status", "confirm_nearby_pairing",
    "respond_nearby_offer", "cancel_nearby_transfer", "pause_nearby_transfer", "list_nearby_transfers",
    "export_diagnostics_command", "log_frontend_error", "install_update", "open_store_updates",
};
// The size is written by hand, as in the other std::array lists. One name too many does not
// compile, but one too few does, and leaves an empty name at the end that matches no command, so
// the number has to change with the list. kDetailedTaskFailures counts its own entries. What puts
// a command here is the way it runs, not its subject: list_operations is in the other list and
// list_drives in this one. A command that changes sides also has to be checked against the smaller
// lists, which do not say which half their names come from.
inline constexpr std::array<std::string_view, 95> kAsynchronous = {
    "create_tervane_window", "merge_all_windows", "update_settings", "reset_settings", "import_settings",
    "spike_stream_directory",
    "list_directory_stream", "list_child_folders", "calculate_folder_sizes", "folder_structure", "list_trash",
    "run_trash_auto_purge", "get_icon_overlays", "get_shell_context_menu", "invoke_shell_context_menu",
    "open_in_terminal", "share_items", "open_windows_shell_verb", "open_default_apps_settings",
    "open_shortcut_location", "get_shell_extension_status", "install_shell_extension", "uninstall_shell_extension",
    "get_default_file_manager_status", "set_default_file_manager", "list_recent_documents", "install_desktop_entry",
    "uninstall_desktop_entry", "open_system_file_manager", "get_wsl_distros", "open_wsl_terminal", "list_mounts",
    "mount_volume", "unmount_volume", "eject_volume", "secret_store", "secret_lookup", "secret_delete",
    "get_computer_overview", "list_drives", "get_drive_info", "mount_drive", "unmount_drive", "eject_drive",
    "get_drive_tools", "run_drive_tool", "mount_disk_image", "discover_network", "connect_network",
    "disconnect_network", "get_cloud_roots", "hide_cloud_root", "add_custom_cloud_root", "remove_custom_cloud_root",
    "get_cloud_file_status", "get_cloud_actions", "list_portable_devices", "get_native_icons", "get_thumbnails",
    "get_preview", "search_items", "get_gallery_items", "search_external_index", "extract_metadata",
    "get_file_info", "list_archive_directory", "open_archive_entry", "scan_compress_paths", "find_duplicates",
    "compare_folders", "scan_disk_usage", "split_file", "join_files", "secure_delete_paths", "rotate_image",
    "undo_rotate_image", "create_pdf_from_images", "convert_image", "undo_quick_action", "transform_image",
    "save_image_data", "trim_media", "convert_media", "merge_pdfs", "split_pdf", "extract_pdf_pages", "mark_pdf",
    "run_custom_action", "install_sample_plugins", "run_plugin_action", "run_plugin_provider",
    "discover_nearby_devices", "start_nearby_send", "check_for_update", "download_update",
};

// The commands that act on the window of the calling web view.
inline constexpr std::array<std::string_view, 13> kWindowBound = {
    "close_window_session",      "sync_window_theme",       "flash_taskbar",
    "start_drag_out",            "spike_start_drag_out",    "open_native_properties",
    "connect_network",           "run_drive_tool",          "open_default_apps_settings",
    "open_windows_shell_verb",   "share_items",             "invoke_shell_context_menu",
    "get_shell_context_menu",
};

// Commands that touch GTK: the window frame, the urgency hint, GTK's theme settings, the
// clipboard, drags out of the window.
inline constexpr std::array<std::string_view, 6> kMainLoop = {"sync_window_theme",     "flash_taskbar",
                                                             "get_system_appearance", "set_clipboard_files",
                                                             "get_clipboard_files",   "start_drag_out"};
// Pause, resume, cancel and the answers to a job's prompts.
inline constexpr std::array<std::string_view, 5> kJobControl = {"pause_operation", "resume_operation",
                                                               "cancel_operation", "resolve_operation_conflict",
                                                               "resolve_operation_error"};
// These three are in kAsynchronous, while get_settings and export_settings, which are not named as
// writers, are in kSynchronous. So the settings commands are spread over both halves, and a test
// that wants the writers has to take them from here and not from the way they run. None of the
// three has a label in kDetailedTaskFailures, so they are not among the commands whose task
// failures keep the runtime's text.
inline constexpr std::array<std::string_view, 3> kSettingsWriters = {"update_settings", "reset_settings",
                                                                    "import_settings"};

// The commands whose task failures keep the runtime's text, with the labels their messages name.
inline constexpr std::pair<std::string_view, std::string_view> kDetailedTaskFailures[] = {
    {"open_system_file_manager", "System file manager"},
    {"extract_metadata", "Metadata extraction"},
    {"list_archive_directory", "Archive listing"},
    {"get_cloud_actions", "Cloud actions"},
    {"get_cloud_file_status", "Cloud file status"},
    {"add_custom_cloud_root", "Cloud folder"},
    {"remove_custom_cloud_root", "Cloud folder"},
    {"hide_cloud_root", "Cloud root preference"},
    {"get_cloud_roots", "Cloud roots"},
    {"connect_network", "Network connection"},
    {"disconnect_network", "Disconnect network"},
    {"mount_disk_image", "Mount image"},
    {"run_drive_tool", "Drive tool"},
    {"eject_drive", "Eject"},
    {"unmount_drive", "Unmount"},
    {"mount_drive", "Mount"},
    {"get_drive_info", "Drive info"},
    {"get_computer_overview", "Computer overview"},
};

}  // namespace tervane::desktop
