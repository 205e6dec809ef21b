# The libraries compile in batches too (cmake/precompiled_headers.cmake), but not
# these files: each defines a file-scope name that another file of its folder
# defines too (the module name its trace lines carry, a small text helper, an
# overload of one), or a macro or using-directive that would reach the files
# after it in a batch. A new file gives its file-scope names names of its own.
set(RW_UNITY_ALONE
  app/open_file.cpp app/shutdown.cpp app/start_page.cpp app/submitter_windows.cpp
  app/user_tools.cpp
  builder/build_checks.cpp builder/generator_mission_file.cpp builder/keyword_texts.cpp
  builder/page_generation.cpp
  controls/engine_info_panel.cpp controls/mission_engines_update.cpp controls/submission_limits.cpp
  core/company_info.cpp core/file.cpp core/file_list.cpp core/hash_md5.cpp core/scheduler_log.cpp
  core/validate.cpp core/xml_dom_document.cpp
  critic/critic_mission_file.cpp critic/deep_search.cpp critic/deep_search_export.cpp
  critic/link_popularity.cpp critic/page_download.cpp critic/top_pages.cpp
  critic/top_pages_change_check.cpp critic/top_pages_mission.cpp
  engines/folded_search.cpp engines/folded_search_ahead.cpp engines/macro_language.cpp
  engines/mission_text.cpp engines/next_page.cpp engines/result_extraction.cpp
  engines/script_arrays.cpp engines/search_form.cpp engines/submission_form.cpp
  engines/tag_primitives.cpp engines/url_helpers.cpp
  integrations/rde_data_import.cpp integrations/tallyhawk_logon_settings.cpp
  integrations/vistaledger.cpp
  keywords/keyword_basket_model.cpp keywords/keyword_list_store.cpp keywords/word_tracker_mgr.cpp
  net/download/linked_file_cache.cpp net/download/mission_job_builder.cpp
  net/download/page_title_meta.cpp
  platform/desktop_secrets.cpp platform/ftp_x.cpp platform/prompt.cpp platform/string_cipher.cpp
  reporter/deep_search_controls.cpp reporter/express_mission.cpp
  reporter/mission_delivery_steps.cpp reporter/mission_email.cpp reporter/mission_file.cpp
  reporter/mission_form_model.cpp reporter/mission_options.cpp reporter/mission_report_stage.cpp
  reporter/mission_run.cpp reporter/mission_run_end.cpp reporter/mission_run_events.cpp
  reporter/mission_searches.cpp reporter/mission_send_now.cpp reporter/mission_state.cpp
  reporter/mission_transfer.cpp reporter/mission_validation_engines.cpp reporter/new_mission.cpp
  reporter/retry_prompt.cpp reporter/tallyhawk_connections.cpp reporter/url_list.cpp
  reporter/vistaledgers_export.cpp reporter/windowless_mission.cpp
  reports/reports_common_info.cpp reports/reports_data_file.cpp
  reports/reports_engine_summary_report.cpp reports/reports_keyword_extraction.cpp
  reports/reports_keyword_summary_report.cpp reports/reports_link_popularity.cpp
  reports/reports_log_report.cpp reports/reports_page_and_keyword_report.cpp
  reports/reports_records.cpp reports/reports_result_rows.cpp reports/reports_summary_detail.cpp
  reports/reports_template_dom_document.cpp reports/reports_template_mgr.cpp
  reports/reports_top_pages.cpp reports/reports_trend_report.cpp reports/reports_url_extraction.cpp
  reports/reports_url_match.cpp reports/reports_url_verification_report.cpp
  reports/reports_visibility_statistics.cpp reports/summary_detail_report.cpp
  reports/trend_history.cpp
  scheduler/scheduler_application.cpp scheduler/scheduler_events.cpp scheduler/scheduler_setup.cpp
  services/date_helpers.cpp services/decimal.cpp services/text_helpers.cpp services/url_checks.cpp
  services/web_page_files.cpp
  settings/backup_run.cpp settings/backup_settings.cpp settings/settings_commands.cpp
  shell/mission_file_dialogs.cpp
  submitter/reports_submitter_report.cpp submitter/reports_submitter_report_sections.cpp
  submitter/submission_list.cpp submitter/submission_list_add.cpp
  submitter/submission_list_commands.cpp submitter/submission_string.cpp
  submitter/submission_verdict.cpp submitter/submit_reports.cpp submitter/submit_reports_email.cpp
  submitter/submitter_run_end.cpp submitter/submitter_run_limits.cpp
  submitter/submitter_run_lists.cpp submitter/submitter_run_start.cpp
  ui/builder/generator_options_form.cpp
  ui/controls/engines_form.cpp ui/controls/multilist.cpp ui/controls/multilist_model.cpp
  ui/controls/report_settings.cpp ui/controls/select_engines_form.cpp ui/controls/status_bar.cpp
  ui/controls/treelist.cpp
  ui/hosts/tagalchemist_form.cpp ui/hosts/tg_duplicate_finder_form.cpp
  ui/keywords/word_tracker_settings_form.cpp
  ui/mail_ftp/ftp_directories_form.cpp
  ui/mission_manager/web_pages_tab.cpp
  ui/reporter/file_display_form.cpp ui/reporter/mission_form.cpp ui/reporter/mission_form_panes.cpp
  ui/settings/settings_form.cpp
  ui/shell/browser_launch.cpp ui/shell/main_mdi_form.cpp ui/shell/main_mdi_form_commands.cpp
  ui/shell/new_mission_form.cpp ui/shell/web_browser_form.cpp ui/shell/web_engine_runtime.cpp
  ui/shell/window_helpers.cpp
  updates/update_download.cpp updates/update_run.cpp updates/update_signature.cpp
  updates/updates.cpp updates/upgrade_mgr.cpp updates/upgrade_mgr_data_files.cpp
  updates/upgrade_mgr_scheduler.cpp updates/upgrade_mgr_templates.cpp
)
