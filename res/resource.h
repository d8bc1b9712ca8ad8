/*
 * Holds one resource identifier, a plain number for the preprocessor.
 */
#pragma once
#define IDI_ZARVIK 1
