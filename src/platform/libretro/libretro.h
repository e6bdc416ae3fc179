// The libretro API as far as kova's core and its test frontend use it: the entry points a
// core exports, the callbacks a frontend hands it, and the environment calls, devices, key
// codes and structures they exchange, with the names and values of the public libretro API
// documentation (API version 1). Plain C declarations, as both sides of the ABI see them.
#pragma once

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define RETRO_API_VERSION 1

// Input devices, and the ids of their buttons and axes.
#define RETRO_DEVICE_NONE 0
#define RETRO_DEVICE_JOYPAD 1
#define RETRO_DEVICE_MOUSE 2
#define RETRO_DEVICE_KEYBOARD 3
#define RETRO_DEVICE_POINTER 6

#define RETRO_DEVICE_ID_JOYPAD_B 0
#define RETRO_DEVICE_ID_JOYPAD_Y 1
#define RETRO_DEVICE_ID_JOYPAD_SELECT 2
#define RETRO_DEVICE_ID_JOYPAD_START 3
#define RETRO_DEVICE_ID_JOYPAD_UP 4
#define RETRO_DEVICE_ID_JOYPAD_DOWN 5
#define RETRO_DEVICE_ID_JOYPAD_LEFT 6
#define RETRO_DEVICE_ID_JOYPAD_RIGHT 7
#define RETRO_DEVICE_ID_JOYPAD_A 8
#define RETRO_DEVICE_ID_JOYPAD_X 9
#define RETRO_DEVICE_ID_JOYPAD_L 10
#define RETRO_DEVICE_ID_JOYPAD_R 11
#define RETRO_DEVICE_ID_JOYPAD_L2 12
#define RETRO_DEVICE_ID_JOYPAD_R2 13
#define RETRO_DEVICE_ID_JOYPAD_L3 14
#define RETRO_DEVICE_ID_JOYPAD_R3 15

#define RETRO_DEVICE_ID_MOUSE_X 0
#define RETRO_DEVICE_ID_MOUSE_Y 1
#define RETRO_DEVICE_ID_MOUSE_LEFT 2
#define RETRO_DEVICE_ID_MOUSE_RIGHT 3

// Pointer coordinates run from -0x7FFF (left, top) to 0x7FFF (right, bottom) of the picture.
#define RETRO_DEVICE_ID_POINTER_X 0
#define RETRO_DEVICE_ID_POINTER_Y 1
#define RETRO_DEVICE_ID_POINTER_PRESSED 2

#define RETRO_REGION_NTSC 0

#define RETRO_MEMORY_SAVE_RAM 0
#define RETRO_MEMORY_RTC 1
#define RETRO_MEMORY_SYSTEM_RAM 2
#define RETRO_MEMORY_VIDEO_RAM 3

// Environment calls.
#define RETRO_ENVIRONMENT_SET_MESSAGE 6             // const struct retro_message*
#define RETRO_ENVIRONMENT_SHUTDOWN 7                // no data
#define RETRO_ENVIRONMENT_SET_PIXEL_FORMAT 10       // const enum retro_pixel_format*
#define RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS 11  // const struct retro_input_descriptor*
#define RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK 12  // const struct retro_keyboard_callback*
#define RETRO_ENVIRONMENT_GET_VARIABLE 15           // struct retro_variable*
#define RETRO_ENVIRONMENT_SET_VARIABLES 16          // const struct retro_variable*
#define RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE 17    // bool*
#define RETRO_ENVIRONMENT_GET_LOG_INTERFACE 27      // struct retro_log_callback*

enum retro_pixel_format {
  RETRO_PIXEL_FORMAT_0RGB1555 = 0,
  RETRO_PIXEL_FORMAT_XRGB8888 = 1,
  RETRO_PIXEL_FORMAT_RGB565 = 2,
  RETRO_PIXEL_FORMAT_UNKNOWN = 0x7FFFFFFF
};

enum retro_log_level {
  RETRO_LOG_DEBUG = 0,
  RETRO_LOG_INFO,
  RETRO_LOG_WARN,
  RETRO_LOG_ERROR,
  RETRO_LOG_DUMMY = 0x7FFFFFFF
};

// Key codes of the keyboard device and the keyboard callback: the printable keys are their
// ASCII characters (letters in lower case).
enum retro_key {
  RETROK_UNKNOWN = 0,
  RETROK_ESCAPE = 27,
  RETROK_BACKSLASH = 92,
  RETROK_BACKQUOTE = 96,
  RETROK_MINUS = 45,
  RETROK_EQUALS = 61,
  RETROK_LEFTBRACKET = 91,
  RETROK_RIGHTBRACKET = 93,
  RETROK_0 = 48,
  RETROK_a = 97,
  RETROK_LAST = 324,
  RETROK_DUMMY = 0x7FFFFFFF
};

struct retro_message {
  const char* msg;
  unsigned frames;  // how long the frontend shows it
};

struct retro_input_descriptor {
  unsigned port;
  unsigned device;
  unsigned index;
  unsigned id;
  const char* description;  // a list ends with a null description
};

typedef void (*retro_keyboard_event_t)(bool down, unsigned keycode, uint32_t character,
                                       uint16_t key_modifiers);
struct retro_keyboard_callback {
  retro_keyboard_event_t callback;
};

// "key" asked for; "value" the frontend's answer. SET_VARIABLES takes a list ending with a
// null key, each value "Description; first|second|...", the first the default.
struct retro_variable {
  const char* key;
  const char* value;
};

typedef void (*retro_log_printf_t)(enum retro_log_level level, const char* fmt, ...);
struct retro_log_callback {
  retro_log_printf_t log;
};

struct retro_system_info {
  const char* library_name;
  const char* library_version;
  const char* valid_extensions;  // '|'-separated, without dots
  bool need_fullpath;
  bool block_extract;
};

struct retro_game_geometry {
  unsigned base_width;
  unsigned base_height;
  unsigned max_width;
  unsigned max_height;
  float aspect_ratio;
};

struct retro_system_timing {
  double fps;
  double sample_rate;
};

struct retro_system_av_info {
  struct retro_game_geometry geometry;
  struct retro_system_timing timing;
};

struct retro_game_info {
  const char* path;
  const void* data;
  size_t size;
  const char* meta;
};

typedef bool (*retro_environment_t)(unsigned cmd, void* data);
typedef void (*retro_video_refresh_t)(const void* data, unsigned width, unsigned height,
                                      size_t pitch);
typedef void (*retro_audio_sample_t)(int16_t left, int16_t right);
typedef size_t (*retro_audio_sample_batch_t)(const int16_t* data, size_t frames);
typedef void (*retro_input_poll_t)(void);
typedef int16_t (*retro_input_state_t)(unsigned port, unsigned device, unsigned index, unsigned id);

// What a core exports.
void retro_set_environment(retro_environment_t);
void retro_set_video_refresh(retro_video_refresh_t);
void retro_set_audio_sample(retro_audio_sample_t);
void retro_set_audio_sample_batch(retro_audio_sample_batch_t);
void retro_set_input_poll(retro_input_poll_t);
void retro_set_input_state(retro_input_state_t);
void retro_init(void);
void retro_deinit(void);
unsigned retro_api_version(void);
void retro_get_system_info(struct retro_system_info* info);
void retro_get_system_av_info(struct retro_system_av_info* info);
void retro_set_controller_port_device(unsigned port, unsigned device);
void retro_reset(void);
void retro_run(void);
size_t retro_serialize_size(void);
bool retro_serialize(void* data, size_t size);
bool retro_unserialize(const void* data, size_t size);
void retro_cheat_reset(void);
void retro_cheat_set(unsigned index, bool enabled, const char* code);
bool retro_load_game(const struct retro_game_info* game);
bool retro_load_game_special(unsigned game_type, const struct retro_game_info* info,
                             size_t num_info);
void retro_unload_game(void);
unsigned retro_get_region(void);
void* retro_get_memory_data(unsigned id);
size_t retro_get_memory_size(unsigned id);

#ifdef __cplusplus
}
#endif
