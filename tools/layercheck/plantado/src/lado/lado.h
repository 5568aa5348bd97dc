#pragma once
int lado();
