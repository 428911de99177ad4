/*
 * Builds a receipt text with formatting tags. It has a fixed header, one tagged line per item
 * carrying the item number twice, and a fixed trailer with total, payment, barcode and QR code
 * tags.
 */
#pragma once
// Extrato com tags de N itens, como o do CF-e (uns 75 bytes por item)
#include <string>

namespace quir::bench {

inline std::string Extrato(int itens) {
    std::string t =
        "</zera></ce></logo>\n<n>LOJA DE TESTE</n>\n<c>Rua das Flores 100 Centro-Cidade-12345-678\n"
        "</ce><c>CNPJ:11.111.111/1111-11 IE:111111111111\n</linha_simples>\n"
        "</fn></ce><n>Extrato No. 000123\nCUPOM FISCAL ELETRONICO - SAT</n>\n</ae><c></linha_simples>\n";
    // Each item adds one line, so the length grows linearly. Zero or a negative count leaves only
    // the header and the trailer.
    for (int i = 1; i <= itens; ++i)
        t += "</ae><c>" + std::to_string(i) + " 7891234567890 PRODUTO DE TESTE NUMERO " + std::to_string(i) +
             "   1 UN X 10,000 (1,23) 10,00\n";
    t += "</ae></fn><e>TOTAL R$        5.000,00</e>\n<c>Dinheiro                5.000,00\n"
         "</fn></linha_simples>\n</ce>SAT No. <n>900004019</n>\n"
         "<code128c>35150811111111111111590000000000011234567890</code128c>\n"
         "<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode>3515|20150801102030|12.50||S</qrcode>\n"
         "</zera></corte_total>\n";
    return t;
}

}  // namespace quir::bench
